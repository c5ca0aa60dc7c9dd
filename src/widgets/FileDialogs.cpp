#include "FileDialogs.h"
#include "OperatorWait.h"
#include <QFileDialog>
#include <QFileInfo>

namespace FileDialogs {

static Handler& handler()
{
    static Handler h;
    return h;
}

void setHandler(Handler h) { handler() = std::move(h); }

static QStringList ask(const Request& r, QWidget* parent)
{
    const OperatorWait::Scope espera;
    if (handler())
        return handler()(r);
    QFileDialog dlg(parent, r.caption, r.folder, r.filter);
    switch (r.kind) {
    case Kind::Open: dlg.setFileMode(QFileDialog::ExistingFile); break;
    case Kind::OpenMany: dlg.setFileMode(QFileDialog::ExistingFiles); break;
    case Kind::Save:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        if (!r.defaultSuffix.isEmpty())
            dlg.setDefaultSuffix(r.defaultSuffix);
        if (!r.fileName.isEmpty())
            dlg.selectFile(r.fileName);
        if (!r.confirmOverwrite)
            dlg.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case Kind::Folder:
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.selectedFiles();
}

QString openFile(const QString& caption, const QString& folder, const QString& filter, QWidget* parent)
{
    const QStringList r = ask({Kind::Open, caption, folder, {}, filter, {}, true}, parent);
    return r.isEmpty() ? QString() : r.first();
}

QStringList openFiles(const QString& caption, const QString& folder, const QString& filter, QWidget* parent)
{
    return ask({Kind::OpenMany, caption, folder, {}, filter, {}, true}, parent);
}

static QString save(const Request& request, QWidget* parent)
{
    const QStringList r = ask(request, parent);
    if (r.isEmpty())
        return {};
    QString path = r.first();
    if (!request.defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += "." + request.defaultSuffix;
    return path;
}

QString saveFile(const QString& caption, const QString& folder, const QString& fileName, const QString& filter,
                 const QString& defaultSuffix, QWidget* parent)
{
    return save({Kind::Save, caption, folder, fileName, filter, defaultSuffix, true}, parent);
}

QString saveFileReplacing(const QString& caption, const QString& folder, const QString& fileName,
                          const QString& filter, const QString& defaultSuffix, QWidget* parent)
{
    return save({Kind::Save, caption, folder, fileName, filter, defaultSuffix, false}, parent);
}

QString chooseFolder(const QString& caption, const QString& folder, QWidget* parent)
{
    const QStringList r = ask({Kind::Folder, caption, folder, {}, {}, {}, true}, parent);
    return r.isEmpty() ? QString() : r.first();
}

} // namespace FileDialogs
