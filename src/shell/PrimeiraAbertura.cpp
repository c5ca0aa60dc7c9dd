#include "PrimeiraAbertura.h"
#include "core/CriacaoBanco.h"
#include "data/Script.h"
#include "widgets/Prompt.h"
#include <QApplication>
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

Resultado criarBancoSeNecessario(const QString& path)
{
    if (QFileInfo::exists(path))
        return Resultado::JaExistia;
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
