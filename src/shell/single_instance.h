// One running instance per user: the first start listens on a local server only its user can
// reach; a later start hands its wish (open the panel) to that server and leaves.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace trundle {

class SingleInstance : public QObject {
  public:
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True in the first instance (now listening); false when another instance was told of
    // this start, in which case this process should exit.
    bool claim();
    // Called in the first instance once for every later start.
    void onSecondStart(std::function<void()> handler) { handler_ = std::move(handler); }

  private:
    bool notifyRunning(int waitMs);
    void accept();

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> handler_;
};

}  // namespace trundle
