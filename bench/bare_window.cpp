// The floor under the panel's idle cost: a bare Qt window of the panel's size, repainted
// whole at the sky's frame rate. Usage: bare_window [interval ms] [seconds]
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class Bare : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x0B, 0x06, 0x20));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int interval = argc > 1 ? std::atoi(argv[1]) : 66;
    int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    Bare w;
    w.setWindowTitle("bare");
    w.resize(980, 680);
    w.show();
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, &w, [&w] { w.update(); });
    t.start(interval);
    if (seconds > 0) QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
