#include "platform/dialogs.h"

#include "platform/disk_stop.h"

#include <algorithm>
#include <utility>

#include "platform/wheel_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QStyle>

namespace Dialogs {
namespace {

QWidget* activeParent()
{
    return QApplication::activeWindow();
}

// Types and icons of a file dialog's entries from their names alone. Looking inside a file to
// learn its type means opening and closing it, and on Linux closing any descriptor of a file drops
// every lock the process holds on it: shown over the program folder, that would take the working
// database's own locks away while it is open (another program reading it would then delete its
// -wal, and the tests saved after that with it). Nothing here opens a file.
class NameOnlyIcons : public QFileIconProvider
{
public:
    NameOnlyIcons() { setOptions(DontUseCustomDirectoryIcons); }

    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return icon(Folder);
        if (!info.isFile())
            return icon(File);
        const QMimeType mime = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(mime.genericIconName());
        return themed.isNull() ? icon(File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // a folder, a drive, a link: from what is known
        const QMimeType mime = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (mime.isDefault()) // a name that says nothing of its type: by its extension
            return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix() + QStringLiteral(" File");
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_types;
};

// The save dialog, which hands a file its caller refuses straight back instead of first asking
// whether to replace it: the caller's refusal is the one message the operator gets.
class ChoosingFileDialog : public QFileDialog
{
public:
    ChoosingFileDialog(QWidget* parent, const QString& title, std::function<bool(const QString&)> refused)
        : QFileDialog(parent, title), m_refused(std::move(refused))
    {
    }

protected:
    void accept() override
    {
        const QString path = selectedFiles().value(0);
        setOption(DontConfirmOverwrite, m_refused && !path.isEmpty() && m_refused(path));
        QFileDialog::accept();
    }

private:
    std::function<bool(const QString&)> m_refused;
};

constexpr QChar BreakHere(0x200B); // zero-width space: a line may break here

// The text with a place to break in every long unbroken run: after each folder separator, and
// every 24 characters of a run without one. A message box breaks its lines between words only, and
// widens itself to the longest word up to the screen's width: a path of a few hundred characters
// would make the box as wide as a 1024-pixel screen (its frame past the edges), or cut it off.
QString breakable(const QString& text)
{
    constexpr int Run = 24;
    QString out;
    out.reserve(text.size() + text.size() / Run + 1);
    int since = 0; // characters since the last place to break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        out += c;
        if (c.isSpace()) {
            since = 0;
            continue;
        }
        ++since;
        const bool last = i + 1 == text.size() || text.at(i + 1).isSpace();
        if (!last && !c.isHighSurrogate() && (c == u'/' || c == u'\\' || since >= Run)) {
            out += BreakHere;
            since = 0;
        }
    }
    return out;
}

// Qt's message box showing a text made breakable; a copy of it (Ctrl+C) carries the text as given.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QMessageBox::keyPressEvent(e);
        if (e == QKeySequence::Copy) {
            QString copied = QGuiApplication::clipboard()->text();
            if (copied.contains(BreakHere))
                QGuiApplication::clipboard()->setText(copied.remove(BreakHere));
        }
    }
};

class StandardHandler : public Handler
{
public:
    Answer message(const Message& m) override
    {
        MessageBox box(activeParent());
        return run(box, m);
    }

    // On its own (no parent: no window-modal window over one of the program's windows blocks it),
    // modal to the whole program, above every window of it.
    Answer lastMessage(const Message& m) override
    {
        MessageBox box;
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        return run(box, m);
    }

    static Answer run(QMessageBox& box, const Message& m)
    {
        box.setWindowTitle(m.title);
        box.setText(breakable(m.text));
        switch (m.icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        }
        QMessageBox::StandardButtons b;
        switch (m.buttons) {
        case Buttons::Ok: b = QMessageBox::Ok; break;
        case Buttons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::AbortRetryIgnore: b = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
        case Buttons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case Buttons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(b);
        if (m.defaultButton) {
            switch (*m.defaultButton) {
            case Answer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
            case Answer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
            case Answer::Abort: box.setDefaultButton(QMessageBox::Abort); break;
            case Answer::Retry: box.setDefaultButton(QMessageBox::Retry); break;
            case Answer::Ignore: box.setDefaultButton(QMessageBox::Ignore); break;
            case Answer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
            case Answer::No: box.setDefaultButton(QMessageBox::No); break;
            }
        }
        switch (box.exec()) {
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Abort: return Answer::Abort;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Ignore: return Answer::Ignore;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: break;
        }
        // Closing a box that has a Cancel button answers Cancel; one with only OK answers OK.
        if (m.buttons == Buttons::Ok)
            return Answer::Ok;
        if (m.buttons == Buttons::YesNo)
            return Answer::No;
        return Answer::Ok;
    }

    QString input(const Input& in) override
    {
        bool ok = false;
        const QString t = QInputDialog::getText(activeParent(), in.title, in.prompt, QLineEdit::Normal,
                                                in.defaultText, &ok);
        return ok ? t : QString();
    }

    QString choose(const Choice& c) override
    {
        QInputDialog dialog(activeParent());
        dialog.setWindowTitle(c.title);
        dialog.setLabelText(c.prompt);
        dialog.setComboBoxItems(c.items);
        dialog.setComboBoxEditable(false);
        dialog.setTextValue(c.items.value(std::max(0, int(c.items.indexOf(c.current)))));
        // Wide enough for its title bar to show the whole title, however short the list's names.
        // The dialog's layout decides its least size, so the list is what is widened.
        if (auto* list = dialog.findChild<QComboBox*>())
            list->setMinimumWidth(titleFitWidth(c.title));
        // The list that opens focused takes no wheel until the operator has chosen it: a wheel
        // turned over it in passing must not change the entry OK then stores.
        takeWheelOnlyWhenChosenIn(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.textValue();
    }

    // Qt's own dialog, never the desktop's: a desktop dialog runs inside the program and looks
    // into the files it lists (types, icons, previews). This one lists a folder by names only.
    // The folder and the file (a proposed name, the last file chosen) are given only once the
    // names-only icons are in place, so that no entry is ever looked at otherwise.
    // It only chooses: it deletes, renames and moves no file and makes no folder (Linux lets an
    // open file, the database's -wal among them, be deleted or moved from under the program), so
    // its Delete, Rename and New Folder do nothing and a drop onto a folder moves nothing.
    QString file(const FileRequest& f) override
    {
        NameOnlyIcons icons; // outlives the dialog
        ChoosingFileDialog dialog(activeParent(), f.title, f.refused);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ReadOnly);
        dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
        dialog.setIconProvider(&icons);
        dialog.setNameFilter(f.filter);
        dialog.setAcceptMode(f.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(f.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QFileInfo start(f.directory);
        if (f.directory.isEmpty() || start.isDir()) {
            dialog.setDirectory(f.directory);
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().value(0);
    }
};

StandardHandler& standard()
{
    static StandardHandler h;
    return h;
}

// Puts away every progress window: hidden, and a show it still had pending (a progress dialog
// shows itself once its step has lasted a moment) cancelled.
void putAwayProgressWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
            progress->reset();
            progress->hide();
        }
    }
}

Handler*& current()
{
    static Handler* h = nullptr;
    return h;
}

QString titleOrDefault(const QString& title)
{
    return title.isEmpty() ? QString::fromLatin1(ProgramTitle) : title;
}

} // namespace

int titleFitWidth(const QString& title)
{
    // Title bars draw their text in a bold face of about the program's font; room is left for
    // the window's icon and for its minimise, maximise and close buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    const int button = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 24);
    return text + 4 * button + 32;
}

Handler* handler()
{
    return current() ? current() : &standard();
}

Handler* standardHandler()
{
    return &standard();
}

void setHandler(Handler* h)
{
    current() = h;
}

namespace {

// The program has stopped (DiskStop): it ends as soon as its stop is told (that box goes to the
// handler itself), and nothing besides is shown or asked; a question gets the answer that changes
// nothing.
bool silenced()
{
    return DiskStop::stopped();
}

Answer unchanged(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    return Answer::Cancel;
}

} // namespace

Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons,
               std::optional<Answer> defaultButton)
{
    if (silenced())
        return unchanged(buttons);
    return handler()->message(Message{text, titleOrDefault(title), icon, buttons, defaultButton});
}

Answer lastMessage(const Message& m)
{
    putAwayProgressWindows();
    return handler()->lastMessage(Message{m.text, titleOrDefault(m.title), m.icon, m.buttons, m.defaultButton});
}

void error(const QString& prefix, int number, const QString& separator, const QString& description,
           const QString& title)
{
    message(prefix + QString::number(number) + separator + description, title, Icon::Critical, Buttons::Ok);
}

QString input(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (silenced())
        return {};
    return handler()->input(Input{prompt, titleOrDefault(title), defaultText});
}

QString openFile(const QString& title, const QString& directory, const QString& filter)
{
    if (silenced())
        return {};
    return handler()->file(FileRequest{false, title, directory, filter, {}});
}

QString saveFile(const QString& title, const QString& directory, const QString& filter,
                 const std::function<bool(const QString& path)>& refused)
{
    if (silenced())
        return {};
    return handler()->file(FileRequest{true, title, directory, filter, refused});
}

QString choose(const QString& prompt, const QString& title, const QStringList& items, const QString& current)
{
    if (silenced())
        return {};
    return handler()->choose(Choice{prompt, titleOrDefault(title), items, current});
}

} // namespace Dialogs
