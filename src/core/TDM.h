#pragma once
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/Script.h"
#include "ExportacaoGrade.h"
#include "HttpDownload.h"
#include "RotinasSisbov.h"
#include "SpreadsheetWriter.h"
#include "widgets/TextMemo.h"
#include <QColor>
#include <QObject>
#include <QStringList>
#include <array>
#include <atomic>
#include <exception>

class DBGrid;
class WsSISBOV;
namespace ParserExtrato {
struct ResultadoExtrato;
}
class QComboBox;
class QPainter;
class QPixmap;
class QRect;
class QTimer;
class QWidget;

// Values one screen hands to another, and the start-up's own state: one set, owned by the data module
// (DM->Repasse). The choosers' four filters are emptied by TDM::FecharQrys; the rest keeps its value.
struct ValoresRepasse {
    int TentativasConexao = 1;   // connection attempts; raised before each step of the fallback sequence
    // The eight working folders, with their trailing separator.
    QString PastaBackup, PastaBanco, PastaDownloads, PastaTools, PastaSons, PastaAtualizacoes, PastaExp, PastaImp;
    QString ArquivoPDF;                   // the PDF last converted (the extract import stores it)
    QColor CorDestaque{255, 128, 64};     // 4227327 ($4080FF) in the stored colour order
    QString SomenteCertificadas = "S";    // "S": the producer x farm chooser lists certified farms only
    QString FiltroProprietario, FiltroPropriedade, FiltroLoteExcluir, FiltroColetaOpcoes;
    // Set by cancel buttons while a routine runs (worker threads read them).
    std::atomic<bool> CancelarImportacao{false}, CancelarConversao{false};
};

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
    ValoresRepasse Repasse;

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
    // server is named, else through that server.
    ConnectionParams parametrosConexao(const AlvoConexao& alvo) const;
    AlvoConexao alvo() const { return m_alvo; }
    // Why a connection attempt failed, in words the user can act on (file in use, no permission, damaged
    // file, missing file, server not answering, password refused).
    static QString MotivoFalhaConexao(const DbError& e);
    bool conectado() const;

    // --- maintenance routines of the menu
    void ReprocessarAnimais();
    void CorrigeMunicipios();
    void LimparBanco();   // before a legacy import (ManutencaoDados::limparBanco)
    void AtualizarColetas();

    // --- the registry's PDF documents (extract of living animals, numbering requests)
    void ConverterExtratoVivosPDF(const QString& Arquivo);
    void ImportarBND();
    // Puts the rows of an extract read elsewhere (a package) into MemTableRelacoes and MemTableAnimais, which
    // are emptied first and left on their first rows. A value that does not fit its field throws DbError and
    // leaves both tables empty.
    void CarregarExtrato(const ParserExtrato::ResultadoExtrato& Extrato);
    void ImportarSolicitacoes(const QString& Arquivo, const QString& IDSisbov, const QString& CGC);
    void ImportarSolicitacoesResumo(const QString& PSisbov, const QString& PCGC);
    void ImportarSolicitacoesListagem(const QString& PSisbov, const QString& PCGC);
    // The last failure of the routines above ("" when they ended well); callers show it.
    QString ErroDocumento;

    // The built-in causes of death (43 rows).
    static const QList<std::tuple<int, QString, int>>& causasMorte();

    // The history of one animal into MemTableHistorico (emptied first when Limpar), every row carrying
    // Color as text; the summary row takes the current row of QryPesquisa when it is that animal
    // (TDMHistorico.cpp). Returns the number of events added besides the summary row. Database errors
    // are thrown (DbError) before the table changes.
    int HistoricoAnimal(const QString& NroSisbov, bool Limpar, const QColor& Color);

    // =============================================================================================
    // Value routines, spreadsheet export and small services every screen calls
    // (TDMRotinas.cpp, TDMPlanilhas.cpp)
    // =============================================================================================
public:
    // --- SISBOV numbers, registry dates, ages and names (RotinasSisbov.h tells the details)
    static QString SoNumeros(const QString& Texto) { return RotinasSisbov::SoNumeros(Texto); }
    static bool EhNumero(const QString& Texto) { return RotinasSisbov::EhNumero(Texto); }
    static QString DigitoSisbov(const QString& Texto) { return RotinasSisbov::DigitoSisbov(Texto); }
    static QString DigitoSisbovNum(qint64 Numero) { return RotinasSisbov::DigitoSisbovNum(Numero); }
    static QString NumSisbovNum(qint64 Numero) { return RotinasSisbov::NumSisbovNum(Numero); }
    static bool SisbovValido(const QString& Sisbov) { return RotinasSisbov::SisbovValido(Sisbov); }
    static bool SisbovValidoNumero(qint64 Sisbov) { return RotinasSisbov::SisbovValidoNumero(Sisbov); }
    static bool DigitoNirf(const QString& snirf) { return RotinasSisbov::DigitoNirf(snirf); }
    static QDate DataSisbovDate(const QString& Data) { return RotinasSisbov::DataSisbovDate(Data); }
    static QString DataSisbovStr(const QString& Data) { return RotinasSisbov::DataSisbovStr(Data); }
    static QString DataSisbovString(const QString& Data) { return RotinasSisbov::DataSisbovString(Data); }
    static QString DifDias(const QDateTime& DataVenc, const QDateTime& DataAtual)
    {
        return RotinasSisbov::DifDias(DataVenc, DataAtual);
    }
    static bool NumeroPar(qint64 Numero) { return RotinasSisbov::NumeroPar(Numero); }
    static bool NumeroImPar(qint64 Numero) { return RotinasSisbov::NumeroImPar(Numero); }
    static double telva_meses(const QDateTime& T1, const QDateTime& T2, bool Truncar = true)
    {
        return RotinasSisbov::telva_meses(T1, T2, Truncar);
    }
    static double telva_meses(const QDate& T1, const QDate& T2, bool Truncar = true)
    {
        return RotinasSisbov::telva_meses(T1, T2, Truncar);
    }
    static QString telva_eraanimal(int Idade) { return RotinasSisbov::telva_eraanimal(Idade); }
    static QString telva_hilton(int Idade, int Identificado, int MaxIdade, int MaxIdentificado)
    {
        return RotinasSisbov::telva_hilton(Idade, Identificado, MaxIdade, MaxIdentificado);
    }
    static QString UltimaPalavra(const QString& Name) { return RotinasSisbov::UltimaPalavra(Name); }
    static int PrimeiraLetraPalavra(const QString& Palavra) { return RotinasSisbov::PrimeiraLetraPalavra(Palavra); }
    static QString AjustaStr(const QString& str, int tam) { return RotinasSisbov::AjustaStr(str, tam); }
    static QString TrocaCaracterEspecial(const QString& aTexto, bool aLimExt)
    {
        return RotinasSisbov::TrocaCaracterEspecial(aTexto, aLimExt);
    }
    static QString NomeAbreviado(const QString& Nome, int TamanhoMaximo)
    {
        return RotinasSisbov::NomeAbreviado(Nome, TamanhoMaximo);
    }
    static QStringList SeparaNomes(const QString& Nome, QStringList n = {})
    {
        return RotinasSisbov::SeparaNomes(Nome, std::move(n));
    }
    static int VerTamanhoNome(const QStringList& Nomes) { return RotinasSisbov::VerTamanhoNome(Nomes); }
    static int ObterMaiorNome(const QStringList& Nomes) { return RotinasSisbov::ObterMaiorNome(Nomes); }
    static QString ReduzNome(const QStringList& Nomes, int TamanhoMaximo)
    {
        return RotinasSisbov::ReduzNome(Nomes, TamanhoMaximo);
    }

    // --- breeds: code of a description and description of a code, both by the beginning of the text,
    // ignoring case; the argument unchanged when nothing matches. The list is read from LISTA_RACA
    // (through QryRacas) on first use and kept; RecarregarRacas reads it again.
    QString RetornaRacaDescricao(const QString& raca);
    QString RetornaRacaCodigo(const QString& raca);
    const QList<RotinasSisbov::Raca>& Racas();
    void RecarregarRacas();

    // --- spreadsheet export of grids: the save dialog at the Desktop (title Titulo, filter
    // "Arquivo Excel|*.xlsx"), then the grid's visible columns in grid order over every row of its
    // dataset (Qry when the grid has none), with the title row, progress in the status bar and
    // "Arquivo Exportado com Sucesso!" at the end. Botao (may be null) is disabled while the file is
    // written. A chosen name that does not end in ".xlsx" gets ".xlsx" appended.
    // True when the file was written; false on cancel, and on failure after the reason was shown.
    bool ExcelGrid(QWidget* Botao, const QString& NomeArquivo, const QString& Titulo, const QString& TextoException,
                   DBGrid* Grid, Dataset* Qry);
    bool ExcelDBGrid(QWidget* Botao, const QString& NomeArquivo, const QString& Titulo,
                     const QString& TextoException, DBGrid* Grid, Dataset* Qry);
    // The same, suggesting NomeArquivo as it is (an in-memory table's grid); the chosen name is cut at its
    // ".x..." extension before ".xlsx" is added (SpreadsheetWriter::exportPath).
    bool ExcelTable(QWidget* Botao, const QString& NomeArquivo, const QString& Titulo,
                    const QString& TextoException, DBGrid* Grid, Dataset* Qry);
    // How a cell of a text grid is stored (StringGridSource): GridRow 1 is the title row.
    static SpreadsheetSource::Kind ExcelCellFormat(int GridRow, const QString& Value);
    // Writes any source with the export's settings and the status-bar progress; the writer's result.
    SpreadsheetWriteResult ExportarPlanilha(const SpreadsheetSource& Fonte, const QString& Arquivo);

    // --- progress of long routines: kept here and announced through progresso()/textoStatus(), which the
    // main window shows in its status bar; each call lets pending window events through, so cancel
    // buttons work inside long loops
    void ProgressoMaximo(int Maximo);
    void ProgressoPosicao(int Posicao);
    void ProgressoMaximoPosicao(int Maximo, int Posicao);
    void TextoStatus(const QString& Texto);
    int progressoMaximo() const { return m_progressoMaximo; }
    int progressoPosicao() const { return m_progressoPosicao; }
    QString textoStatus() const { return m_textoStatus; }

    // The text of the last document conversion: MemoPDF (raw, not kept) and MemoTXT (cleaned lines).
    TextMemo MemoPDF;
    TextMemo MemoTXT;

    // --- programs, files, pages, waiting
    // The user's login name with the first letter in capitals and the rest in small letters ("" unknown).
    static QString UsuarioPC();
    // Starts the command line and returns at once; false when it could not be started.
    bool Executar(const QString& Comando);
    // Starts the command line and waits for it to end, at most LimiteMs (then the program is stopped).
    // True when it ended by itself within the limit.
    static constexpr int kLimiteEsperaPadrao = 30 * 60 * 1000;
    bool ExecutarEsperar(const QString& Comando, int LimiteMs = kLimiteEsperaPadrao);
    void Sleep(int Tempo);
    // Opens a file or address with the program associated with it; a failure is explained in a message
    // titled "Telva Informa:". True when it was opened.
    bool ExecFile(const QString& F);
    // The explanation ExecFile gives for a failure code (2 file not found, 3 path not found, 5 access
    // denied, 31 no associated program, ...); "" for other codes.
    static QString MensagemExecFile(int Codigo);
    // Opens a page of the on-line manual (or any address) in the browser; nothing for an empty address.
    bool Help(const QString& URL);

    // --- folders
    // Copies a folder with everything in it, replacing files of the same name. When DirDest exists the
    // copy goes inside it (DirDest/<name of DirOrigem>), else DirDest becomes the copy. A failure is
    // shown as "Houve um erro na cópia: " and the reason, titled "Telva Informa:".
    bool CopiarDir(const QString& DirOrigem, const QString& DirDest);
    // Deletes every file directly inside the folder; subfolders and their contents stay; errors ignored.
    static void LimpaPasta(const QString& Pasta);

    // --- two-column lookup boxes (TwoColumnComboBox draws itself this way)
    static void Box2ColunasIndex0(QComboBox* Box);
    static void Box2Colunas(QComboBox* Box, int Index, QPainter* Canvas, const QRect& Rect, bool Selecionado);

    // --- datasets, pictures, municipalities, focus
    // Adds a read-only calculated field of kind "Integer", "String", "Date" or "Float" named and labelled
    // Nome, unless the dataset already has a field of that name. std::invalid_argument for another kind.
    static Field* CriarFieldCalculada(Dataset* Qry, const QString& Tipo, const QString& Nome);
    // Names of the municipalities of a state, in the order of QryMunicipios (which is closed again).
    QStringList PreencheMunicipios(const QString& UF);
    // The picture held in a blob field; false (and an empty picture) when the field is null or no picture.
    static bool ImagemDoBlob(QPixmap& Bitmap, const Field& Blob);
    // The focus highlighter of the edit screens on or off.
    static void Foco(bool Ativado);

private:
    QList<RotinasSisbov::Raca> m_racas;
    bool m_racasLidas = false;
    ExportacaoGrade::Gravar gravador();   // the writer the grid export uses: ExportarPlanilha
    // =============================================================================================

    // =============================================================================================
    // The registry's web service and downloads from its report server (TDMWeb.cpp)
    // =============================================================================================
public:
    // The registry's web-service client, with the settings of Varnel.ini as they are now.
    WsSISBOV& HTTPRIO();
    // Fetches a document of the report server into a file of the folder (created when missing), with the
    // progress in the status bar. The file takes its name only when the answer was complete and is a PDF;
    // otherwise no file is left and the result says what went wrong. Never throws.
    HttpDownload::Resultado DownloadArquivo(const QString& URL, const QString& Pasta,
                                            const std::function<bool()>& parar = {});
    // The text after the last "/" of an address (at most 255 characters); "" when it ends with "/".
    static QString NomeArquivoURL(const QString& URL);
    // The name DownloadArquivo gives the file of an address: an extract of living animals is named by its
    // farm identifier with ".pdf"; "" when the address gives no name that stays inside the folder.
    static QString NomeArquivoDownload(const QString& URL);
    // Address of the extract of living animals of a farm (the contingency report when `contingencia`).
    static QUrl EnderecoExtratoVivos(const QUrl& servidor, qint64 idPropriedade, bool contingencia);
    // Downloads that extract from the configured report server into the updates folder.
    HttpDownload::Resultado BaixarExtratoVivos(qint64 idPropriedade, bool contingencia,
                                               const std::function<bool()>& parar = {});

private:
    WsSISBOV* m_httprio = nullptr;
    // =============================================================================================

Q_SIGNALS:
    void conexaoEstabelecida();
    void mostrarNotasVersao();   // after a new version was installed
    void progresso(int maximo, int posicao);
    void textoStatusAlterado(const QString& texto);

private:
    AlvoConexao m_alvo;
    int m_progressoMaximo = 100;
    int m_progressoPosicao = 0;
    QString m_textoStatus;
    void restantesDoUso(Dataset* q);
    bool m_passosNovaVersaoFeitos = false;
    bool m_avisouFalhaConexao = false;
    void avisarFalhaConexao(const DbError& e);
    void criarDatasets();
    void passosNovaVersao();
};

extern TDM* DM;
