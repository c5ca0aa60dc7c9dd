#include "PrimeiraAbertura.h"
#include "core/BackupBanco.h"
#include "core/CriacaoBanco.h"
#include "data/Script.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <atomic>
#include <optional>
#include <thread>

namespace PrimeiraAbertura {

static std::atomic<bool> g_parar{false};

void pararCriacao() { g_parar = true; }

// The engine cuts its connections when it takes a termination signal itself (before the program took the
// signals back): that failure is the termination request, not a fault of the database.
static bool conexaoEncerradaPeloMotor(const DbError& e)
{
    static const long kEncerrada[] = {335544856L /* att_shutdown */, 335544528L /* shutdown */,
                                      335545019L /* shutreq */};
    for (long c : e.gdsCodes())
        for (long k : kEncerrada)
            if (c == k)
                return true;
    return false;
}

static QWidget* janelaDeAviso()
{
    auto* w = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    w->setObjectName(kNomeJanela);
    w->setWindowTitle(QStringLiteral("Telva"));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* lay = new QVBoxLayout(w);
    auto* texto = new QLabel(QStringLiteral("Criando o banco de dados do Telva...\n\n"
                                            "Na primeira abertura isto leva alguns segundos."),
                             w);
    texto->setObjectName("lblCriandoBanco");
    texto->setAlignment(Qt::AlignCenter);
    auto* barra = new QProgressBar(w);
    barra->setObjectName("BarraCriandoBanco");
    barra->setAccessibleName(QStringLiteral("Criando o banco de dados"));
    barra->setRange(0, 0);   // no count to show: it moves while the work goes on
    lay->addWidget(texto);
    lay->addWidget(barra);
    w->setFixedSize(380, 130);
    return w;
}

// The files a restore left where the database should be, and what the user can do with them.
static void avisarRestauracaoPendente(const QString& path, const QStringList& restos)
{
    const QString nome = QFileInfo(path).fileName();
    QStringList linhas;
    for (const QString& f : restos)
        linhas << QStringLiteral("    %1 (%2)").arg(f, f.endsWith(QStringLiteral(".restaurando"))
                                                          ? QStringLiteral("o banco restaurado")
                                                          : QStringLiteral("um banco guardado por uma restauração"));
    Prompt::Request r;
    r.kind = Prompt::Kind::Error;
    r.title = QStringLiteral("Telva");
    r.text = QStringLiteral("O banco de dados do Telva (\"%1\") não foi encontrado na pasta \"%2\", mas nela há:"
                            "\r\n\r\n%3\r\n\r\nUma restauração de backup foi interrompida durante a troca dos "
                            "arquivos. Para não abrir um banco vazio no lugar dos seus dados, o Telva não criou um "
                            "banco novo.\r\n\r\nDê ao arquivo que deve ser usado o nome \"%1\" e abra o Telva de novo.")
                 .arg(nome, QDir::toNativeSeparators(QFileInfo(path).absolutePath()), linhas.join(QStringLiteral("\r\n")));
    Prompt::show(r);
}

Resultado criarBancoSeNecessario(const QString& path)
{
    if (QFileInfo::exists(path))
        return Resultado::JaExistia;
    if (const QStringList restos = BackupBanco::restosDeRestauracao(path); !restos.isEmpty()) {
        avisarRestauracaoPendente(path, restos);
        return Resultado::RestauracaoPendente;
    }
    g_parar = false;
    std::unique_ptr<QWidget> janela(janelaDeAviso());
    janela->show();

    std::optional<DbError> erro;
    bool interrompido = false;
    QEventLoop espera;
    std::thread trabalho([&] {
        try {
            CriacaoBanco::criar(path, [] { return g_parar.load(); });
        } catch (const ScriptStopped&) {
            interrompido = true;
        } catch (const DbError& e) {
            erro = e;
        } catch (const std::exception& e) {
            erro = DbError(QString::fromLocal8Bit(e.what()));
        }
        QMetaObject::invokeMethod(&espera, [&espera] { espera.quit(); }, Qt::QueuedConnection);
    });
    // A termination request may also end this loop early (it quits every loop): wait for the work anyway,
    // which stops at its next statement and removes the half-made file.
    espera.exec();
    trabalho.join();
    janela.reset();

    if (interrompido || g_parar || (erro && conexaoEncerradaPeloMotor(*erro)))
        return Resultado::Interrompido;
    if (erro) {
        Prompt::Request r;
        r.kind = Prompt::Kind::Error;
        r.title = QStringLiteral("Telva");
        r.text = QStringLiteral("Não foi possível criar o banco de dados do Telva.\r\n\r\n") + erro->message();
        r.details = erro->details();
        Prompt::show(r);
        return Resultado::Falhou;
    }
    return Resultado::Criado;
}

} // namespace PrimeiraAbertura
