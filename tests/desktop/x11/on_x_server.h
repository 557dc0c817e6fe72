// One private X server (Xvfb with openbox) and one Qt application on it, for every test of a
// suite: test programs that need the real xcb platform, not the offscreen one.
#pragma once

#include "xvfb_session.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace trundle::testing {

template <int Width, int Height>
struct OnXServer : ::testing::Test {
    static inline XvfbSession* session = nullptr;
    static inline QApplication* app = nullptr;
    static inline std::string error;

    static void SetUpTestSuite() {
        session = new XvfbSession();
        if (!session->start(error, Width, Height)) return;
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char arg0[] = "x_test";
        static char* argv[] = {arg0, nullptr};
        app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app;
        delete session;
    }
    void SetUp() override { ASSERT_NE(app, nullptr) << error; }
};

}  // namespace trundle::testing
