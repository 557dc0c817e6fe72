#include "shell/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace trundle {

namespace {

const QByteArray WISH = "open-panel\n";
const QByteArray ACK = "ok\n";

QString lockPathFor(const QString& name) {
    // A bare name lives in the temporary folder, like the server's own socket.
    if (QDir::isAbsolutePath(name)) return name + ".lock";
    return QDir(QDir::tempPath()).filePath(name + ".lock");
}

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName)) {
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { accept(); });
}

SingleInstance::~SingleInstance() {
    server_.close();
}

bool SingleInstance::claim() {
    // The lock decides who is first, so two starts at the same moment cannot both listen.
    // A lock left by a process that died is taken over (its owner is checked by pid).
    lock_ = std::make_unique<QLockFile>(lockPathFor(name_));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            if (notifyRunning(5000)) return false;  // the first one may still be starting up
            // The owner listens as soon as it holds the lock, so silence this long means the
            // lock outlived it and its pid now names another process (wine reuses pids at
            // once). Leaving quietly here would start nothing at all: take the lock over.
            if (!lock_->removeStaleLockFile() || !lock_->tryLock(0)) return false;
        } else {
            lock_.reset();  // no lock possible here: the server alone decides
            if (notifyRunning(0)) return false;
        }
    }
    // A socket left by a crashed instance would make listen() fail.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(name_);
    return true;
}

bool SingleInstance::notifyRunning(int waitMs) {
    QDeadlineTimer deadline(waitMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (socket.waitForConnected(500)) {
            socket.write(WISH);
            socket.waitForBytesWritten(1000);
            // Wait for the answer so the running instance has the wish before we leave.
            while (socket.bytesAvailable() < ACK.size() && socket.waitForReadyRead(2000)) {
            }
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) return;
            // Arguments and working folder of the later start are not needed: any start
            // means "show the panel".
            if (socket->readLine() == WISH && handler_) handler_();
            socket->write(ACK);
            socket->flush();
        });
    }
}

}  // namespace trundle
