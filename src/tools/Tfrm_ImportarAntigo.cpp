/*
 * Builds a dialog that runs a full import from a folder of files of the old system.
 * btnImportarClick asks for confirmation, disables its button and asks for the folder. It then
 * checks with ImportacaoAntiga::localizar that every expected file is present, closes DM's queries
 * and calls ImportacaoAntiga::importar. A ModalProgress supplies the progress callback and the
 * cancel check. The import ends in one of three ways: a database error shown as such, a
 * cancellation reported as changing nothing, or completion, with any warnings listed in the
 * details.
 */
#include "Tfrm_ImportarAntigo.h"
#include "ArquivosAntigos.h"
#include "ImportacaoAntiga.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_ImportarAntigo::Tfrm_ImportarAntigo(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ImportarAntigo");
    setWindowTitle(QStringLiteral("Importar do Sistema Antigo (XML)"));
    auto* lay = new QVBoxLayout(this);
    lblAviso = new QLabel(QStringLiteral("<p><b>Ao Importar dados do Sistema Antigo, todos os dados anteriores serão "
                                         "apagados!</b></p><p>Se não tem certeza deste uso, não execute esta "
                                         "ferramenta e peça apoio no suporte conforme contato na opção:</p>"
                                         "<p>Ajuda &gt; Sobre &gt; Dados de Contato.</p>"),
                          this);
    lblAviso->setObjectName("lblAviso");
    lblAviso->setWordWrap(true);
    lblAviso->setTextFormat(Qt::RichText);
    lay->addWidget(lblAviso, 1);
    btnImportar = Caixas::novoBotao(this, "btnImportar", QStringLiteral("Importar"));
    lay->addWidget(btnImportar);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName("Progresso");
    Progresso->setAccessibleName(QStringLiteral("Progresso"));
    Progresso->setValue(0);
    lay->addWidget(Progresso);
    connect(btnImportar, &QPushButton::clicked, this, &Tfrm_ImportarAntigo::btnImportarClick);
    resize(520, 260);
}

void Tfrm_ImportarAntigo::btnImportarClick()
{
    const QString titulo = windowTitle();
    Prompt::Request pergunta;
    // The question uses the error kind, matching the warning that previous data will be erased.
    pergunta.kind = Prompt::Kind::Error;
    pergunta.title = titulo;
    pergunta.text = QStringLiteral("Tem Certeza que deseja continuar?");
    pergunta.buttons = Prompt::Yes | Prompt::No;
    pergunta.defaultButton = Prompt::No;
    if (Prompt::show(pergunta, this) != Prompt::Yes)
        return;
    // One import per opening of the window, whatever happens next.
    btnImportar->setEnabled(false);
    const QString pasta = FileDialogs::chooseFolder(QStringLiteral("Pasta com os arquivos do Sistema Antigo"),
                                                    SpecialFolders::desktop(), this);
    if (pasta.isEmpty())
        return;
    const ImportacaoAntiga::Arquivos arquivos = ImportacaoAntiga::localizar(pasta);
    if (!arquivos.faltando.isEmpty()) {
        Prompt::Request falta;
        falta.kind = Prompt::Kind::Error;
        falta.title = titulo;
        falta.text = QStringLiteral("Um ou Todos os Arquivos não foram encontrados!");
        falta.details = QStringLiteral("Arquivos que faltam na pasta:\n") + arquivos.faltando.join('\n');
        Prompt::show(falta, this);
        return;
    }
    DM->FecharQrys();
    ImportacaoAntiga::Resultado r;
    try {
        // Lives inside the try block, so the progress window is gone before any error or result
        // message appears.
        ModalProgress progresso(this, titulo, QStringLiteral("Importando..."));
        r = ImportacaoAntiga::importar(
            *DM->Conexao, pasta,
            [&](int arquivo, const QString& nome, int percentual) {
                Progresso->setValue(percentual);
                progresso.setText(QStringLiteral("Importando %1 (%2 de %3)...")
                                      .arg(nome)
                                      .arg(arquivo + 1)
                                      .arg(ArquivosAntigos::arquivos().size()));
                // percentual is taken on a scale of 100, both here and on the window's bar, whose
                // default range is 0 to 100.
                progresso.step(100, percentual);
            },
            [&] { return progresso.canceled(); });
    } catch (const DbError& e) {
        Prompt::error(titulo, e, this);
        return;
    }
    if (r.cancelada) {
        Prompt::information(titulo, QStringLiteral("Importação cancelada: nada foi alterado."), this);
        return;
    }
    // The bar is filled only when the import completes.
    Progresso->setValue(100);
    Prompt::Request fim;
    // Warnings turn the final message into a warning and are listed in its details, although the
    // data was imported.
    fim.kind = r.avisos.isEmpty() ? Prompt::Kind::Information : Prompt::Kind::Warning;
    fim.title = titulo;
    fim.text = QStringLiteral("Importação Finalizada!");
    if (!r.avisos.isEmpty()) {
        fim.text += QStringLiteral("\r\n\r\nOs dados foram importados, mas alguns ajustes do banco falharam (veja os "
                                   "detalhes).");
        fim.details = r.avisos.join('\n');
    }
    Prompt::show(fim, this);
}
