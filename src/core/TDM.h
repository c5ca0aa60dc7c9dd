#pragma once
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/Script.h"
#include <QColor>
#include <QObject>
#include <QStringList>
#include <array>
#include <exception>

class QTimer;

// Values one screen hands to another (module-level in the data module's unit).
extern int TentativasConexao;
extern QString PastaBackup, PastaBanco, PastaDownloads, PastaTools, PastaSons, PastaAtualizacoes, PastaExp, PastaImp;
extern QString ArquivoPDF;
extern QColor CorDestaque;
extern QString SomenteCertificadas;
extern QString FiltroProprietario, FiltroPropriedade, FiltroLoteExcluir, FiltroColetaOpcoes;
extern bool CancelarImportacao, CancelarConversao;

// Server and port of one connection attempt ("" = the database file on this computer).
struct AlvoConexao {
    QString servidor;
    int porta = 3050;
    bool operator==(const AlvoConexao& o) const { return servidor == o.servidor && porta == o.porta; }
};

// The central data module: the connection, the shared datasets every screen borrows, the hand-over
// values, start-up housekeeping and the shared routines.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);   // the creation handler: folders, timers
    ~TDM() override;

    // --- connection
    FbConnection* Conexao;
    QTimer* TimerConectar;
    QTimer* RelogioCaption;
    QStringList Argumentos;          // command line without the program name

    // --- shared datasets and scripts
    Dataset* QryPesquisa;
    Dataset* QryConsulta;
    Dataset* QryPrincipal;
    Dataset* QrySegunda;
    Dataset* QryTerceira;
    Dataset* QryQuarta;
    Dataset* QryPesquisaApoio;
    Dataset* QryQuinta_;
    Dataset* QrySexta_;
    Dataset* QrySetima_;
    Dataset* QryProxy;
    Dataset* QryMunicipios;
    Dataset* QryRacas;
    Dataset* QryFundos_;
    Dataset* QryMunicipiosNovos_;
    Dataset* QryHistorico;
    class Script* Script;
    class Script* ScriptAtualizacao;

    // --- in-memory tables
    Dataset* MemTableRelacoes;
    Dataset* MemTableAnimais;
    std::array<Dataset*, 10> MemTables;   // MemTable1 .. MemTable10
    Dataset* MemTableSolicitacao;
    Dataset* MemTableHistorico;
    Dataset* mtCausaMorte_;
    Dataset* mtMunicipiosNovos_;

    QString PesquisaModo;            // "Adicionar" or "Editar"

    // --- resets and display formats
    void FecharQrys();
    void FecharQry(Dataset* Qry);
    void QryPesquisaAfterOpen(Dataset& DataSet);
    void QryConsultaAfterOpen(Dataset& DataSet);

    // --- start-up and housekeeping
    void CriarPastas();
    void RemoverPasta(const QString& Pasta);
    void TimerConectarTimer();
    void AtualizarCausasMorte();
    void RelogioCaptionTimer();
    void LiberarMemoria();
    // Shows an error no screen caught (only with MostrarErros.txt in the program folder).
    void EventosException(const QString& message, const QString& className);
    void EventosException(const std::exception& e);

    // The fallback sequence: the setting of attempt `tentativas` after a failure.
    static AlvoConexao AlternarServidor(int tentativas, const AlvoConexao& atual);
    // The command line over whatever the sequence set: port (1st), server (2nd, only when exactly two).
    static AlvoConexao AplicarArgumentos(const QStringList& args, const AlvoConexao& atual);
    // Connection settings for an attempt: the database file of the program folder, directly when no
    // server and no other port is named, else through the server.
    ConnectionParams parametrosConexao(const AlvoConexao& alvo) const;
    AlvoConexao alvo() const { return m_alvo; }
    bool conectado() const;

    // --- maintenance routines of the menu
    void ReprocessarAnimais();
    void CorrigeMunicipios();
    void AtualizarColetas();

    // --- the registry's PDF documents (extract of living animals, numbering requests)
    void ConverterExtratoVivosPDF(const QString& Arquivo);
    void ImportarBND();
    void ImportarSolicitacoes(const QString& Arquivo, const QString& IDSisbov, const QString& CGC);
    void ImportarSolicitacoesResumo(const QString& PSisbov, const QString& PCGC);
    void ImportarSolicitacoesListagem(const QString& PSisbov, const QString& PCGC);
    // The last failure of the routines above ("" when they ended well); callers show it.
    QString ErroDocumento;

    // The built-in causes of death (43 rows).
    static const QList<std::tuple<int, QString, int>>& causasMorte();

Q_SIGNALS:
    void conexaoEstabelecida();
    void mostrarNotasVersao();   // after a new version was installed

private:
    AlvoConexao m_alvo;
    bool m_primeiroTick = true;
    bool m_avisouFalhaAtualizacao = false;
    void criarDatasets();
    void passosNovaVersao();
};

extern TDM* DM;
