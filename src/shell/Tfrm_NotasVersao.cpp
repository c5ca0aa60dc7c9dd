/*
 * Shows Novidades.txt from the program folder, read-only, in a monospaced box with no wrapping.
 * When the file is missing or cannot be opened, it shows a message asking for a support call
 * instead.
 */
#include "Tfrm_NotasVersao.h"
#include "data/Cp1252.h"
#include "platform/ProgramFolder.h"
#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tfrm_NotasVersao::Tfrm_NotasVersao(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_NotasVersao");
    setWindowTitle("Notas da Versão");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(869, 545);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName("MemoLog");
    MemoLog->setAccessibleName("Notas da Versão");
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f("Courier New", 10);
    f.setStyleHint(QFont::Monospace);
    MemoLog->setFont(f);
    lay->addWidget(MemoLog);
    FormCreate();
}

void Tfrm_NotasVersao::FormCreate()
{
    QFile f(ProgramFolder::file("Novidades.txt"));
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        // Written by the installer in the ANSI code page; UTF-8 files are read as such.
        const QByteArray bytes = f.readAll();
        QString text = QString::fromUtf8(bytes);
        // UTF-8 decoding turns invalid bytes into U+FFFD, so any replacement character sends the
        // bytes to Cp1252::decode. A valid UTF-8 file that itself contains U+FFFD takes that route
        // too.
        if (text.contains(QChar::ReplacementCharacter))
            text = Cp1252::decode(bytes);
        MemoLog->setPlainText(text);
    } else {
        MemoLog->setPlainText("Não foi encontrada as notas da versão, fazer chamado para conferir instalação!");
    }
}
