/*
 * Builds Qt file dialogs and message boxes, opens them without waiting and hands the result to a
 * callback when the dialog finishes. Both file dialogs share one helper that connects the answer
 * and opens them; the message boxes connect their own. The dialogs are allocated with new and
 * delete themselves on close, so nothing here keeps a pointer to them.
 */
#include "shell/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace trundle {

namespace {

QString filterText(const std::vector<FileFilter>& filters) {
    QStringList parts;
    for (const auto& f : filters) {
        QStringList globs;
        for (const auto& ext : f.extensions) globs << "*." + QString::fromStdString(ext);
        parts << QString::fromStdString(f.name) + " (" + globs.join(' ') + ")";
    }
    return parts.join(";;");
}

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Info:
            break;
    }
    return QMessageBox::Information;
}

// Opens a file dialog that deletes itself and answers with the chosen path, or none.
void runFileDialog(QFileDialog* dialog, std::function<void(std::optional<std::string>)> done) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        // An accepted dialog with no selection is answered like a cancelled one, because first()
        // needs a non-empty list.
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            done(dialog->selectedFiles().first().toStdString());
        } else {
            done(std::nullopt);
        }
    });
    dialog->open();
}

}  // namespace

void QtDialogs::openFile(const std::string& title, const std::vector<FileFilter>& filters,
                         std::function<void(std::optional<std::string>)> done) {
    auto* dialog =
        new QFileDialog(parent_, QString::fromStdString(title), QString(), filterText(filters));
    dialog->setFileMode(QFileDialog::ExistingFile);
    runFileDialog(dialog, std::move(done));
}

void QtDialogs::messageBox(const std::string& title, const std::string& text, MessageKind kind,
                           std::function<void()> done) {
    auto* box = new QMessageBox(iconOf(kind), QString::fromStdString(title),
                                QString::fromStdString(text), QMessageBox::Ok, parent_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // An empty done is accepted here; ask and the file dialogs call theirs unchecked, so they need
    // a callable one.
    QObject::connect(box, &QMessageBox::finished, box, [done](int) {
        if (done) done();
    });
    box->open();
}

void QtDialogs::saveFile(const std::string& title, const std::string& suggestedName,
                         const std::vector<FileFilter>& filters,
                         std::function<void(std::optional<std::string>)> done) {
    auto* dialog =
        new QFileDialog(parent_, QString::fromStdString(title), QString(), filterText(filters));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The first extension of the first filter completes a name typed without one: with json in
    // front, "cat" becomes "cat.json".
    if (!filters.empty() && !filters.front().extensions.empty()) {
        dialog->setDefaultSuffix(QString::fromStdString(filters.front().extensions.front()));
    }
    dialog->selectFile(QString::fromStdString(suggestedName));
    runFileDialog(dialog, std::move(done));
}

void QtDialogs::ask(const std::string& title, const std::string& text,
                    std::function<void(bool)> done) {
    ask(title, text, MessageKind::Info, std::move(done));
}

void QtDialogs::ask(const std::string& title, const std::string& text, MessageKind kind,
                    std::function<void(bool)> done) {
    auto* box =
        new QMessageBox(kind == MessageKind::Info ? QMessageBox::Question : iconOf(kind),
                        QString::fromStdString(title),
                        QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Any result but Yes, such as dismissing the box, answers false.
    QObject::connect(box, &QMessageBox::finished, box,
                     [done](int result) { done(result == QMessageBox::Yes); });
    box->open();
}

}  // namespace trundle
