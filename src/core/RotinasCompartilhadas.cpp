#include "RotinasCompartilhadas.h"
#include "data/Dataset.h"
#include "data/RowsetXml.h"
#include "widgets/StretchedPicture.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QThread>
#include <QTimer>

static QPixmap pictureOf(Dataset* Qry, const QString& Campo)
{
    if (!Qry)
        throw DbError(QStringLiteral("Não há consulta para ler a imagem do campo %1.").arg(Campo));
    const Field& f = Qry->fieldByName(Campo);
    QPixmap p;
    if (!Qry->isEmpty() && !f.isNull())
        p.loadFromData(f.asBytes());
    return p;
}

void CarregarImagemBlob(StretchedPicture* Imagem, Dataset* Qry, const QString& Pasta, const QString& Campo)
{
    const QPixmap p = pictureOf(Qry, Campo);
    if (Imagem)
        Imagem->setPixmap(p);
}

void CarregarImagemBlob(QLabel* Imagem, Dataset* Qry, const QString& Pasta, const QString& Campo)
{
    const QPixmap p = pictureOf(Qry, Campo);
    if (!Imagem)
        return;
    if (p.isNull())
        Imagem->clear();
    else
        Imagem->setPixmap(p);
}

void PreencherCombo(QComboBox* Box, const QString& Campo, Dataset* Qry)
{
    if (!Box || !Qry)
        return;
    if (!Qry->active())
        Qry->open();
    else
        Qry->first();
    const Field& f = Qry->fieldByName(Campo);
    QStringList items;
    items.reserve(Qry->recordCount());
    for (int r = 0; r < Qry->recordCount(); ++r)
        items << f.displayTextOf(Qry->valueAt(r, f.index()));
    Box->clear();
    Box->addItems(items);
    Qry->first();
}

qint64 ExecutarPrograma(const QString& Comando, JanelaPrograma Janela)
{
    QStringList parts = QProcess::splitCommand(Comando);
    if (parts.isEmpty())
        return -1;
    const QString program = parts.takeFirst();
    qint64 pid = -1;
    QProcess p;
    p.setProgram(program);
    p.setArguments(parts);
    // A hidden start also keeps the program away from the console the program was started from.
    if (Janela == JanelaPrograma::Oculta) {
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
    }
    if (!p.startDetached(&pid))
        return -1;
    return pid;
}

void SalvarQryXML(Dataset* Qry, const QString& Arquivo)
{
    if (!Qry)
        return;
    if (!Qry->active())
        Qry->open();
    RowsetXml::save(*Qry, Arquivo);
}

void SalvarTabelaXML(Dataset* Tabela, const QString& Arquivo) { SalvarQryXML(Tabela, Arquivo); }

bool CarregarTabelaXML(Dataset* Tabela, const QString& Arquivo)
{
    if (!Tabela || !QFileInfo(Arquivo).isFile())
        return false;
    RowsetXml::load(*Tabela, Arquivo);
    return true;
}

QString TextoEntre(const QString& Texto, const QString& Inicio, const QString& Fim, QString& Resultado,
                   bool CaseSensitive)
{
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString resto = Texto;
    if (!Inicio.isEmpty()) {
        const qsizetype i = resto.indexOf(Inicio, 0, cs);
        if (i >= 0)
            resto = resto.mid(i + Inicio.size());
    }
    if (!Fim.isEmpty()) {
        const qsizetype f = resto.indexOf(Fim, 0, cs);
        if (f >= 0)
            resto.truncate(f);
    }
    Resultado = resto;
    return resto;
}

QString TextoEntre(const QString& Texto, const QString& Inicio, const QString& Fim, bool CaseSensitive)
{
    QString r;
    return TextoEntre(Texto, Inicio, Fim, r, CaseSensitive);
}

void Aguardar(int Milissegundos)
{
    if (Milissegundos <= 0)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(ulong(Milissegundos));
        return;
    }
    if (QCoreApplication::closingDown())
        return;
    // The timer runs on the monotonic clock, so a wait across midnight or a clock change keeps its length.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    timer.start(Milissegundos);
    loop.exec();
}

int ContarOcorrencias(const QString& Procurado, const QString& Texto)
{
    if (Procurado.isEmpty())
        return 0;
    // Removing the first occurrence again and again is the same as scanning once and dropping each
    // occurrence the moment its last character arrives; the scan does it in one pass.
    const qsizetype n = Procurado.size();
    QString pilha;
    pilha.reserve(Texto.size());
    int contagem = 0;
    for (QChar c : Texto) {
        pilha.append(c);
        if (pilha.size() >= n && QStringView(pilha).right(n) == Procurado) {
            pilha.chop(n);
            ++contagem;
        }
    }
    return contagem;
}
