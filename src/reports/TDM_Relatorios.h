#pragma once
#include "Report.h"
#include "SumarioFaixas.h"
#include <QDate>
#include <QObject>
#include <QVariantMap>

class Dataset;
class QWidget;

// The report module: one procedure per printed document. A procedure takes the identifier of the record to
// print, reads it into the module's queries, asks what it must know (a copy, a yes/no choice) and shows the
// document in the modal preview, from which the user prints or exports. A record that is not found, or a
// document without rows, shows nothing and says nothing (the Hilton quota list says so). Nothing here writes
// to the database.
class TDM_Relatorios : public QObject {
    Q_OBJECT
public:
    explicit TDM_Relatorios(QObject* parent = nullptr);
    ~TDM_Relatorios() override;

    // --- queries: the document's header, its animals, a third list (the GTAs), and one spare; they use the
    // central connection and stay open on their rows until the next report clears them
    Dataset* QryPrincipal;
    Dataset* QrySegunda;
    Dataset* QryTerceira;
    Dataset* QryQuarta;
    // The rows of the alteration sheet, as printed.
    Dataset* mtAlteracoesAnimais_;
    // The weight history of the analytic weighing report, one row per weighing, newest first per animal:
    // NRO_SISBOV (on the animal's first row only), ULTIMO_PESO, HISTORICO ("+" and the gain to the newer
    // weighing), DATA, DIAS, GANHODIARIO, COLETA.
    Dataset* MemTablePesos;
    // A collection's weighed animals by weight class and by month of age, each with a totals row.
    Dataset* MemTableSumarioPesos;
    Dataset* MemTableIdades;
    // The insertion sheets' rows as printed ("P"): by request, page and number, each (request, number) once.
    Dataset* MemTableImpressao;

    // --- templates, one per printed document; objects a procedure shows or hides stay so until it runs again
    Report Report_ComEntradaNascimento{QStringLiteral("Report_ComEntradaNascimento")};
    Report Report_ComEntradaCompraCertificadora{QStringLiteral("Report_ComEntradaCompra")};
    Report Report_ComEntradaCompraERAS{QStringLiteral("Report_ComEntradaCompra")};
    Report Report_ComSaidaOutrasCertificadora{QStringLiteral("Report_ComSaidaOutras")};
    Report Report_ComSaidaOutrasERAS{QStringLiteral("Report_ComSaidaOutras")};
    Report Report_ComSaidaFrigorificoVFrig{QStringLiteral("Report_ComSaidaFrigorificoVFrig")};
    Report Report_MorteERAS{QStringLiteral("Report_MorteERAS")};
    Report rpt_MorteFoto{QStringLiteral("rpt_MorteFoto")};
    Report Report_ReidentificacaoCertificadora{QStringLiteral("Report_ReidentificacaoCertificadora")};
    Report Report_AlteracaoAnimais{QStringLiteral("Report_AlteracaoAnimais")};
    Report Report_Inventario{QStringLiteral("Report_Inventario")};
    Report Report_GerarERASColeta{QStringLiteral("Report_GerarERASColeta")};
    Report Report_AnimaisVivos{QStringLiteral("Report_AnimaisVivos")};
    Report Report_CotaHilton{QStringLiteral("Report_CotaHilton")};
    Report Report_AmostraColeta{QStringLiteral("Report_AmostraColeta")};
    Report rpt_AlteracaoPosse{QStringLiteral("rpt_AlteracaoPosse")};
    Report Report_AmostraPesagemSintetica{QStringLiteral("Report_AmostraPesagemSintetica")};
    Report Report_AmostraPesagemAnalitica{QStringLiteral("Report_AmostraPesagemAnalitica")};
    Report Report_ColetaGanhoGeral{QStringLiteral("Report_ColetaGanhoGeral")};
    Report Report_ColetaUltimasPesagens{QStringLiteral("Report_ColetaUltimasPesagens")};
    Report Report_GanhoVivos{QStringLiteral("Report_GanhoVivos")};
    Report Report_Novo{QStringLiteral("Report_Novo")};
    Report Report_AllFlex{QStringLiteral("Report_AllFlex")};
    Report Report_Tagmora{QStringLiteral("Report_Tagmora")};
    Report Report_Fockink{QStringLiteral("Report_Fockink")};
    Report Report_Quimiplast{QStringLiteral("Report_Quimiplast")};
    Report Report_Outros{QStringLiteral("Report_Outros")};
    Report Report_AnexoXI{QStringLiteral("Report_AnexoXI")};

    // --- movement communications
    // The notice that fits the communication's type ("Entrada por Nascimentos", "Entrada por Compras",
    // "Saída para Produtor/Propriedade", "Saída para Frigorífico"); nothing for another type or number.
    void ImprimeComunicado(int ID_Comunicado);
    void ComEntradaNascimento(int ID_Comunicado);
    // Entry notice (Annex V) or, answering No, the exit notice of the same communication; the user can go
    // back and forth between the two questions until Yes or Cancel.
    void ComEntradaCompra(int ID_Comunicado);
    void ComSaidaOutras(int ID_Comunicado);
    void ComSaidaFrigorifico(int ID_Comunicado);

    // --- deaths, re-identifications, data changes
    void Morte(int ID_Morte);
    void Morte_Foto(int ID_Morte);
    void Reidentificacao(int ID);
    void AlteracaoAnimais(int ID_Alteracao);
    void AlteracaoPosse(int ID_AlteracaoPosse);   // the ownership change sheet

    // --- farm inventories and collection listings
    void AnimaisVivos(int Cod_Propriedade, int Cod_Proprietario);
    void InventarioAnimais(int Cod_Propriedade, int Cod_Proprietario);
    void CotaHilton(int Cod_Propriedade, int Cod_Proprietario, int IdadeAtual, int IdadeIdentificado,
                    const QDate& Data_Base);
    void GerarERASColeta(int ID_Coleta);
    void AmostraColeta(int ID_Coleta);
    // Annex XI ("DIA ELETRÔNICO") of a collection; a collection made in several loads asks whether to print
    // the whole collection or one load (chosen in Tfrm_AnexoXICarga).
    void AnexoXI(int ID_Coleta);
    int CargaAnexoXI = 0;   // the load Annex XI printed last; 0 = the whole collection

    // --- weighings of a collection
    // Totals, mean, lightest and heaviest weight, and every animal's weight (0.00 when not weighed).
    void AmostraPesagemSintetica(int ID_Coleta);
    // Every weighing, up to the collection's date, of each animal of the collection, newest first, with the
    // gain to the newer weighing and the gain per day.
    void AmostraPesagemAnalitica(int ID_Coleta);
    // The collection's weighed animals by weight class (Inicio to Inicio + Faixa kg, the next class one kg
    // past) or by month of age, saved as a spreadsheet through the save dialog; Botao is disabled meanwhile.
    // A width below 1 kg is refused with a message.
    void SumarioColetaPeso(int ID_Coleta, QWidget* Botao, int Inicio, int Faixa);
    void SumarioColetaIdade(int ID_Coleta, QWidget* Botao);

    // --- weight gains (GanhoPeso): nothing is printed for a collection that is not active or has no reading,
    // nor for a farm and producer without a weighed living animal
    // Each reading of an active collection against the animal's first earlier weighing.
    void ColetaGanhoGeral(int ID_Coleta);
    // The same against the animal's last weighing before the collection.
    void ColetaUltimasPesagens(int ID_Coleta);
    // The living animals of the farm and producer from their first to their last weighing.
    void GanhoVivos(int Cod_Propriedade, int Cod_Proprietario);

    // --- tag insertion sheets (PlanilhaInsercao)
    // Prints the sheet list a request page per sheet, in the I.N. 51 layout or, when the user says No, in the
    // layout of the maker `Fabricante` (the list's current row); the questions of each layout are asked first.
    void PlanilhasIdentificacao(const Dataset* MemTablePlanilha, const QString& Fabricante);

    // Empties the module's queries: text, parameters, order, keys and master-detail links.
    void LimparConsultas();
    // Names the report (preview title, exported files' name), lays it out and shows it in the modal,
    // maximised preview; returns when the preview closes. A template that cannot be laid out is explained.
    void PropriedadesRelatorioFiltros(const QString& Nome, Report& Relatorio);

    // The Hilton quota values dialog: "Idade_Identificado", "Idade_Atual", "Data_Base".
    struct InputRelatorioCotaHiltonValores {
        QVariantMap valores;   // current values by name; defaults 10, 24 and the base date the caller sets
        bool executar();       // true on OK
    } InputRelatorioCotaHilton;

    // The weight summary dialog: "faixa" (weight band in kg) and "inicio" (from X kg).
    struct InputSumarioPesoValores {
        QVariantMap valores;   // defaults 29 and 120
        bool executar();
    } InputSumarioPeso;

private:
    // Entry (Annex V) or exit (Annex VI) of a purchase or move: the notice of one side, its copy dialog.
    void imprimirEntradaOuSaida(int ID_Comunicado, bool entrada);
    void abrirConsulta(Dataset* q, const QString& sql, const QVariantMap& params);
    // Clears the queries and opens the document's header, its animals and a third list (each given by its
    // SQL; an empty text leaves that query closed), all with the same parameters. True when there is
    // something to print: a header row and, when asked for, at least one animal.
    bool abrirDocumento(const QString& cabecalho, const QString& animais, const QString& terceira,
                        const QVariantMap& params);
    // Binds the queries ("C" header, "A" animals or the rows given, "G" third list) and shows the preview.
    void mostrar(Report& relatorio, const QString& nome, const Dataset* animais = nullptr);
    bool temLinhas(const Dataset* q) const;
    // The copy dialog: SelecaoVia::Primeira or Propriedade, or Nenhuma when closed another way.
    int escolherVia(bool frigorifico);
    // Opens the collection's header (its farm, producer and inscription) and reads its weighed animals
    // classed by `valor` ("PESO" or "IDADE"); false, saying nothing, when either is missing.
    bool lerSumario(int ID_Coleta, const QString& valor, QList<SumarioFaixas::Animal>& animais);
    void exportarSumario(int ID_Coleta, QWidget* Botao, Dataset* tabela);
    void imprimirGanhoColeta(int ID_Coleta, bool primeira);
    // Totals of the animals with a gain as the report variables TotalAnterior, TotalAtual and TotalGanho; then
    // the preview with the header as "C" and the animals as "A".
    void mostrarGanho(Report& relatorio, const QString& nome, const QString& atual, const QString& anterior);
};

extern TDM_Relatorios* DM_Relatorios;
