/*
 * Lists past backups from LOG_BACKUP, makes a new backup into a ZIP the user places, and restores
 * a listed ZIP, a hand-picked ZIP or a .fbk. Every engine operation goes through emSegundoPlano,
 * which runs it on a std::thread while the GUI thread polls for step text and pumps a modal
 * progress box, then rethrows the worker's exception on the GUI thread. A ZIP restore extracts to
 * the backup folder and continues down the .fbk path. That path restores beside the live database,
 * closes the shared queries and only then swaps the files; the grid is reloaded afterwards.
 */
#include "Tfrm_BackupRestauracao.h"
#include "BotaoPadrao.h"
#include "core/TDM.h"
#include "platform/ProgramFolder.h"
#include "platform/SpecialFolders.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMutex>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

Tfrm_BackupRestauracao::Tfrm_BackupRestauracao(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_BackupRestauracao");
    setWindowTitle(QString("Backup/Restauração"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    GridBackup = new DBGrid(this);
    GridBackup->setObjectName("GridBackup");
    GridBackup->setAccessibleName(QStringLiteral("Backups realizados"));
    GridBackup->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridBackup->setColumns({{"DATA_HORA", "Data/Hora", 140}, {"DESTINO", "Destino", 470}});
    btnBackup = botaoPadrao(this, QStringLiteral("Backup!"), "btnBackup");
    btnRestaurar = botaoPadrao(this, QStringLiteral("Restaurar"), "btnRestaurar");

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnBackup);
    botoes->addWidget(btnRestaurar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(GridBackup, 1);
    l->addLayout(botoes);

    connect(btnBackup, &QPushButton::clicked, this, &Tfrm_BackupRestauracao::btnBackupClick);
    connect(btnRestaurar, &QPushButton::clicked, this, &Tfrm_BackupRestauracao::btnRestaurarClick);
    // The grid shows the shared QryPrincipal, so it shows whatever that query last opened;
    // CarregarBackups reopens it with the backup list.
    if (DM)
        GridBackup->setDataset(DM->QryPrincipal);
    resize(660, 360);
    // Resizing first and then fixing the size to size() pins the dialog at 660x360.
    setFixedSize(size());
}

void Tfrm_BackupRestauracao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs only on the first show; a later show does not reload the list.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_BackupRestauracao::FormShow() { CarregarBackups(); }

void Tfrm_BackupRestauracao::CarregarBackups()
{
    if (!DM)
        return;
    Dataset* q = DM->QryPrincipal;
    try {
        // The query is closed before its SQL is replaced; descending DATA_HORA puts the newest
        // backup on the first row.
        q->close();
        q->setSql("select lb.DATA_HORA,\n"
                  "       lb.DESTINO\n"
                  "from LOG_BACKUP lb\n"
                  "order by lb.DATA_HORA desc");
        q->open();
        q->fieldByName("DATA_HORA").displayFormat = "dd/mm/yyyy hh:mm:ss";
    } catch (const DbError& e) {
        // A database error is only reported; the grid is left on the closed query and nothing is
        // rethrown.
        Prompt::error(windowTitle(), e, this);
    }
}

QString Tfrm_BackupRestauracao::pastaBackup() const
{
    // A non-empty DM->Repasse.PastaBackup wins; without a data module, or with that setting empty,
    // the "Backup" working folder is used.
    return DM && !DM->Repasse.PastaBackup.isEmpty() ? DM->Repasse.PastaBackup : ProgramFolder::workingFolder("Backup");
}

void Tfrm_BackupRestauracao::emSegundoPlano(const QString& texto,
                                            const std::function<void(const BackupBanco::Aviso&)>& trabalho)
{
    ModalProgress progresso(this, windowTitle(), texto, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The mutex guards only `passo`, written by the worker's Aviso callback and read by the
    // polling loop; `falha` is written before the atomic `terminou` is set and is read only after
    // join.
    QMutex guarda;
    QString passo;
    std::atomic<bool> terminou{false};
    std::exception_ptr falha;
    // Everything is captured by reference; the locals stay alive because this frame does not
    // return until the loop ends and the thread is joined.
    std::thread t([&] {
        try {
            trabalho([&](const QString& p) {
                QMutexLocker l(&guarda);
                passo = p;
            });
        } catch (...) {
            // Any exception type is carried back, so callers' catch (const DbError&) sees engine
            // errors while other types propagate past them.
            falha = std::current_exception();
        }
        terminou = true;
    });
    QString mostrado;
    // Every 20 ms the GUI thread copies the latest step under the lock and changes the box text
    // only when it differs. If the worker reports "a" and then "b" between two polls, only "b" is
    // shown.
    while (!terminou) {
        QString atual;
        {
            QMutexLocker l(&guarda);
            atual = passo;
        }
        if (!atual.isEmpty() && atual != mostrado) {
            mostrado = atual;
            progresso.setText(texto + "\n\n" + atual);
        }
        progresso.pump();
        QThread::msleep(20);
    }
    // The thread has already finished here; join is still needed before the std::thread is
    // destroyed.
    t.join();
    QApplication::restoreOverrideCursor();
    // The rethrow comes after the cursor is restored, so a failure never leaves the wait cursor
    // on.
    if (falha)
        std::rethrow_exception(falha);
}

void Tfrm_BackupRestauracao::btnBackupClick()
{
    if (!DM)
        return;
    // One name, taken from the current clock, gives both the suggested ZIP name and the .fbk in
    // the backup folder.
    const QString nome = BackupBanco::nomeBackup(Clock::now());
    const QString zip = FileDialogs::saveFile(QStringLiteral("Salvar Backup do Sistema de Campo"), SpecialFolders::desktop(),
                                              nome + ".zip", QStringLiteral("Backup em Zip (*.zip)"), "zip", this);
    // An empty path means the save dialog was cancelled.
    if (zip.isEmpty())
        return;
    const QString fbk = QDir(pastaBackup()).filePath(nome + ".fbk");
    // The connection parameters are taken as a value on the GUI thread; the worker uses this copy.
    const ConnectionParams banco = DM->Conexao->params();
    try {
        emSegundoPlano(QStringLiteral("Fazendo o backup do banco de dados..."),
                       [&](const BackupBanco::Aviso& aviso) { BackupBanco::gerar(banco, fbk, zip, aviso); });
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    try {
        // The log entry is written only once the ZIP exists. If it fails, the message names the
        // ZIP so the user knows the file was made, and it keeps the engine details.
        BackupBanco::registrar(*DM->Conexao, zip);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(),
                      DbError(QString("O backup foi gravado em \"%1\", mas não pôde entrar na lista de backups.")
                                  .arg(QDir::toNativeSeparators(zip)),
                              e.details()),
                      this);
    }
    CarregarBackups();
}

void Tfrm_BackupRestauracao::btnRestaurarClick()
{
    if (!DM)
        return;
    Dataset* q = DM->QryPrincipal;
    // A grid row is used only when the shared query is open, has rows and has a current row;
    // otherwise the file picker opens directly.
    if (q->active() && !q->isEmpty() && q->row() >= 0) {
        const QString destino = q->fieldByName("DESTINO").asString();
        if (QFileInfo::exists(destino)) {
            // Yes restores the listed ZIP. No, the default, falls through to picking a file by
            // hand.
            if (Prompt::yesNo(windowTitle(),
                              QString("Para Restaurar Dados da Importação Selecionada Clique Sim, para informar "
                                                "Manualmente Clique em Não!"),
                              Prompt::No, this)) {
                RestaurarDeZip(destino);
                return;
            }
        } else {
            Prompt::Request r;
            r.kind = Prompt::Kind::Error;
            r.title = windowTitle();
            r.text = QString("O arquivo listado abaixo não foi encontrado, deseja localizar um backup "
                                       "manualmente?\r\n\r\n") +
                     QDir::toNativeSeparators(destino);
            r.buttons = Prompt::Yes | Prompt::No;
            r.defaultButton = Prompt::No;
            // Anything but Yes cancels; Yes falls through to the file picker.
            if (Prompt::show(r, this) != Prompt::Yes)
                return;
        }
    }
    const QString arquivo = FileDialogs::openFile(
        QStringLiteral("Localizar Arquivo de Backup!"), SpecialFolders::desktop(),
        QStringLiteral("Backup Compactado em Zip (*.zip);;Backup de Banco FBK (*.fbk)"), this);
    if (arquivo.isEmpty())
        return;
    // The suffix is upper-cased, so "backup.Zip" gives "ZIP" and is handled as a ZIP.
    const QString extensao = QFileInfo(arquivo).suffix().toUpper();
    if (extensao == "ZIP")
        RestaurarDeZip(arquivo);
    else if (extensao == "FBK")
        RestaurarDeFbk(arquivo);
    else
        Prompt::information(windowTitle(), QString("Escolha um backup compactado (.zip) ou um backup de banco (.fbk)."),
                            this);
}

void Tfrm_BackupRestauracao::RestaurarDeZip(const QString& arquivo)
{
    QString fbk;
    try {
        // Extraction runs on the worker with no step text; the extracted .fbk path comes back
        // through `fbk`, which is captured by reference.
        emSegundoPlano(QStringLiteral("Extraindo o backup..."),
                       [&](const BackupBanco::Aviso&) { fbk = BackupBanco::extrair(arquivo, pastaBackup()); });
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    RestaurarDeFbk(fbk);
}

void Tfrm_BackupRestauracao::RestaurarDeFbk(const QString& arquivo)
{
    if (!DM)
        return;
    const ConnectionParams banco = DM->Conexao->params();
    try {
        QString novo;
        // A new database is written beside the one in use and its path is returned; the live
        // database is untouched until trocar.
        emSegundoPlano(QString("Restaurando o banco de dados..."), [&](const BackupBanco::Aviso& aviso) {
            novo = BackupBanco::restaurarAoLado(banco, arquivo, aviso);
        });
        // The screens' lists belong to the database that is about to be replaced.
        DM->FecharQrys();
        DM->QryPrincipal->close();
        DM->QryProxy->close();
        // The catch covers both the restore and the swap: either failure is shown, and the list is
        // reloaded.
        BackupBanco::trocar(*DM->Conexao, novo);
    } catch (const DbError& e) {
        Prompt::error(QStringLiteral("Telva Informa:"), e, this);
        CarregarBackups();
        return;
    }
    try {
        // The queries are reopened against the swapped-in database. A failure here is reported,
        // but the restore still counts as done and the success message follows.
        DM->QryProxy->open();
        DM->RecarregarRacas();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    CarregarBackups();
    Prompt::information(windowTitle(), QStringLiteral("Banco Restaurado com Sucesso!"), this);
}
