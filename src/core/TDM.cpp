#include "TDM.h"
#include "TDMUpdate.h"
#include "ManutencaoDados.h"
#include "data/FbStatement.h"
#include "platform/ProgramFolder.h"
#include "platform/Sinais.h"
#include "platform/SystemInfo.h"
#include "widgets/Prompt.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <cxxabi.h>
#include <typeinfo>

TDM* DM = nullptr;

static const char* const kSisbovFormato = "00  00  0000  000000 - 0";
static const char* const kSisbovExtrato = "000  00  000  000 000 - 0";

TDM::TDM(QObject* parent) : QObject(parent)
{
    DM = this;
    Conexao = new FbConnection(this);
    Argumentos = QCoreApplication::arguments().mid(1);
    criarDatasets();

    TimerConectar = new QTimer(this);
    TimerConectar->setInterval(2000);
    TimerConectar->setSingleShot(true);
    connect(TimerConectar, &QTimer::timeout, this, &TDM::TimerConectarTimer);
    RelogioCaption = new QTimer(this);
    RelogioCaption->setInterval(30000);
    connect(RelogioCaption, &QTimer::timeout, this, &TDM::RelogioCaptionTimer);
    RelogioCaption->start();

    // creation handler
    Repasse.TentativasConexao = 1;
    TimerConectar->start();
    Repasse.ArquivoPDF.clear();
    CriarPastas();
    Repasse.CorDestaque = QColor(255, 128, 64);
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

// ---------------------------------------------------------------- datasets

static Dataset* novaConsulta(TDM* owner, FbConnection* c, const char* name)
{
    auto* d = new Dataset(c, owner);
    d->name = QString::fromLatin1(name);
    d->setObjectName(d->name);
    return d;
}

static Dataset* novaTabela(TDM* owner, const char* name)
{
    auto* d = new Dataset(owner);
    d->name = QString::fromLatin1(name);
    d->setObjectName(d->name);
    return d;
}

// The sixteen fields of an animal row of a parsed extract (the worker tables take them without labels).
static void camposAnimaisExtrato(Dataset* t, bool comApresentacao)
{
    auto lab = [&](const char* l) { return comApresentacao ? QString::fromUtf8(l) : QString(); };
    t->addFieldDef("IDSISBOV", FieldType::Integer);
    t->addFieldDef("CGC", FieldType::String, 20);
    t->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, lab("Nº Sisbov"));
    t->addFieldDef("NRO_MANEJO", FieldType::Integer, 0, lab("Nº Manejo"));
    t->addFieldDef("DT_NASCIMENTO", FieldType::Date, 0, lab("Nascimento"));
    t->addFieldDef("DT_INCLUSAO", FieldType::Date, 0, lab("Inclusão"));
    t->addFieldDef("RACA", FieldType::String, 31, lab("Raça"));
    t->addFieldDef("SEXO", FieldType::String, 10, lab("Sexo"));
    t->addFieldDef("ON_DT_IDENTIFICACAO", FieldType::Date, 0, lab("Identificação"));
    t->addFieldDef("ON_DATA_LIBERACAO", FieldType::Date, 0, lab("Liberação"));
    t->addFieldDef("ONLINE", FieldType::String, 20, lab("Atualizou OnLine?"),
                   comApresentacao ? QVariant(QStringLiteral("Não")) : QVariant());
    t->addFieldDef("IMPORTOU", FieldType::String, 1, {}, comApresentacao ? QVariant("N") : QVariant());
    t->addFieldDef("STATUS", FieldType::String, 20, lab("Status"));
    t->addFieldDef("DIA", FieldType::String, 40);
    t->addFieldDef("NUMERO", FieldType::String, 60, lab("Número"));
    t->addFieldDef("TIPO_IDENTIFICACAO", FieldType::String, 20, lab("Tipo Brinco"));
    // Formats are set once every field exists: each new definition rebuilds the field objects.
    if (comApresentacao) {
        t->fieldByName("NRO_SISBOV").displayFormat = kSisbovExtrato;
        t->fieldByName("NRO_MANEJO").displayFormat = "000000";
        t->fieldByName("DT_NASCIMENTO").displayFormat = "dd/mm/yyyy";
        t->fieldByName("DT_INCLUSAO").displayFormat = "dd/mm/yyyy";
    }
}

void TDM::criarDatasets()
{
    QryPesquisa = novaConsulta(this, Conexao, "QryPesquisa");
    QryConsulta = novaConsulta(this, Conexao, "QryConsulta");
    QryPrincipal = novaConsulta(this, Conexao, "QryPrincipal");
    QrySegunda = novaConsulta(this, Conexao, "QrySegunda");
    QryTerceira = novaConsulta(this, Conexao, "QryTerceira");
    QryQuarta = novaConsulta(this, Conexao, "QryQuarta");
    QryPesquisaApoio = novaConsulta(this, Conexao, "QryPesquisaApoio");
    QryQuinta_ = novaConsulta(this, Conexao, "QryQuinta_");
    QrySexta_ = novaConsulta(this, Conexao, "QrySexta_");
    QrySetima_ = novaConsulta(this, Conexao, "QrySetima_");
    QryHistorico = novaConsulta(this, Conexao, "QryHistorico");
    QryPesquisa->afterOpen = [this](Dataset& d) { QryPesquisaAfterOpen(d); };
    QryConsulta->afterOpen = [this](Dataset& d) { QryConsultaAfterOpen(d); };

    QryConsulta->setSql("select\n"
                        "    PR.COD_PROPRIEDADE,\n    PR.RAZAO_SOCIAL,\n    PR.ID_SISBOV,\n    PR.NIRF,\n"
                        "    PR.ENDE_FAZ,\n    PR.CIDADE_FAZ,\n    PR.ESTADO_FAZ,\n"
                        "    PT.COD_PROPRIETARIO,\n    PT.NOME_PRO,\n    PT.CPF_CGC,\n    PT.ENDE_PRO,\n"
                        "    PT.CIDADE_PRO,\n    PT.ESTADO_PRO,\n    I.INSCRICAO\n"
                        "from PROPRIEDADES PR\n"
                        "join INSCRICOES I on I.COD_PROPRIEDADE = PR.COD_PROPRIEDADE\n"
                        "join PROPRIETARIOS PT on PT.COD_PROPRIETARIO = I.COD_PROPRIETARIO\n"
                        "where PR.TIPO = 'PROPRIEDADE'\n"
                        "order by PR.RAZAO_SOCIAL, PT.NOME_PRO");

    QryProxy = novaConsulta(this, Conexao, "QryProxy");
    QryProxy->setSql("select ID, LOCAL, SERVIDOR, PORTA, USUARIO, SENHA from PROXY order by LOCAL, SERVIDOR");
    QryMunicipios = novaConsulta(this, Conexao, "QryMunicipios");
    QryMunicipios->setSql("select uf, municipio from lista_municipios where uf like :uf order by municipio");
    QryMunicipios->afterOpen = [](Dataset& d) {
        d.fieldByName("UF").setDisplayLabel("UF");
        d.fieldByName("MUNICIPIO").setDisplayLabel("Município");
    };
    QryRacas = novaConsulta(this, Conexao, "QryRacas");
    QryRacas->setSql("select codigo, upper(descricao) as descricao from lista_raca order by descricao");
    QryRacas->afterOpen = [](Dataset& d) { d.fieldByName("DESCRICAO").readOnly = true; };
    QryFundos_ = novaConsulta(this, Conexao, "QryFundos_");
    QryFundos_->setSql("select first 1 FUNDO_ID, UTILIZACOES, FUNDO, DATA_HORA from LISTA_FUNDOS order by DATA_HORA");
    QryFundos_->setKeyFields("FUNDO_ID");   // the table has no primary key
    QryMunicipiosNovos_ = novaConsulta(this, Conexao, "QryMunicipiosNovos_");
    QryMunicipiosNovos_->setSql("select codigo, uf, municipio from lista_municipios order by codigo");

    Script = new class Script(Conexao);
    ScriptAtualizacao = new class Script(Conexao);
    ScriptAtualizacao->onError = ::Script::OnError::Skip;

    // In-memory tables
    MemTableRelacoes = novaTabela(this, "MemTableRelacoes");
    {
        Dataset* t = MemTableRelacoes;
        t->addFieldDef("PROPRIEDADE_NOME", FieldType::String, 80, "Propriedade Rural");
        t->addFieldDef("CERTIFICADORA", FieldType::String, 255, "Certificadora");
        t->addFieldDef("PROPRIEDADE_NIRF", FieldType::String, 20, "NIRF");
        t->addFieldDef("PROPRIEDADE_IDSISBOV", FieldType::Integer, 0, "ID Sisbov");
        t->addFieldDef("PROPRIETARIO_NOME", FieldType::String, 40, "Produtor Rural");
        t->addFieldDef("PROPRIETARIO_CGC", FieldType::String, 20, "CPF/CNPJ");
        t->addFieldDef("CIDADE", FieldType::String, 255, "Cidade");
        t->addFieldDef("UF", FieldType::String, 2);
        t->addFieldDef("PDF_FEMEAS", FieldType::Integer, 0, "Fêmeas*");
        t->addFieldDef("PDF_MACHOS", FieldType::Integer, 0, "Machos*");
        t->addFieldDef("PDF_TOTAL", FieldType::Integer, 0, "Total*");
        t->addFieldDef("TOTAL_ANIMAIS", FieldType::Integer, 0, "Total", 0);
        t->addFieldDef("TOTAL_FEMEAS", FieldType::Integer, 0, "Fêmeas", 0);
        t->addFieldDef("TOTAL_MACHOS", FieldType::Integer, 0, "Machos", 0);
        t->addFieldDef("PROCESSADO", FieldType::String, 1, {}, "N");
        t->addFieldDef("IMPORTADO", FieldType::String, 1, {}, "N");
        t->addFieldDef("IMPORTAR", FieldType::String, 1, {}, "N");
        t->addFieldDef("INSCRICAO", FieldType::String, 20);
        t->open();
        t->setIndexFieldNames("PROPRIETARIO_NOME");
    }
    MemTableAnimais = novaTabela(this, "MemTableAnimais");
    camposAnimaisExtrato(MemTableAnimais, true);
    MemTableAnimais->open();
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    MemTableAnimais->setMasterSource(MemTableRelacoes, "PROPRIEDADE_IDSISBOV;PROPRIETARIO_CGC", "IDSISBOV;CGC");
    for (int i = 0; i < 10; ++i) {
        Dataset* t = new Dataset(this);
        t->name = QString("MemTable%1").arg(i + 1);
        t->setObjectName(t->name);
        camposAnimaisExtrato(t, false);
        t->open();
        t->setMasterSource(MemTableRelacoes, "PROPRIEDADE_IDSISBOV;PROPRIETARIO_CGC", "IDSISBOV;CGC");
        MemTables[size_t(i)] = t;
    }
    MemTables[0]->setIndexFieldNames("NRO_SISBOV");

    MemTableSolicitacao = novaTabela(this, "MemTableSolicitacao");
    {
        Dataset* t = MemTableSolicitacao;
        t->addFieldDef("Certificadora", FieldType::String, 100);
        t->addFieldDef("Certificadora_CNPJ", FieldType::String, 20);
        t->addFieldDef("Solicitacao", FieldType::Integer, 0, "Solicitação");
        t->addFieldDef("Data", FieldType::Date);
        t->addFieldDef("NIRF", FieldType::String, 20);
        t->addFieldDef("ID_SISBOV", FieldType::Integer);
        t->addFieldDef("Propriedade", FieldType::String, 100);
        t->addFieldDef("CPF", FieldType::String, 20);
        t->addFieldDef("Proprietario", FieldType::String, 100);
        t->addFieldDef("NRO_SISBOV", FieldType::BigInt)->displayFormat = kSisbovExtrato;
        t->addFieldDef("MANEJO", FieldType::String, 6);
        t->addFieldDef("STATUS", FieldType::String, 4, "Status");
        t->addFieldDef("LOCAL", FieldType::String, 50, "Local");
        t->addFieldDef("QTD_Autorizada", FieldType::Integer);
        t->addFieldDef("QTD_Certificadora", FieldType::Integer);
        t->addFieldDef("QTD_Uso", FieldType::Integer);
        t->addFieldDef("QTD_Cancelada", FieldType::Integer);
        t->open();
    }
    MemTableHistorico = novaTabela(this, "MemTableHistorico");
    {
        Dataset* t = MemTableHistorico;
        t->addFieldDef("Data", FieldType::Date);
        t->addFieldDef("STATUS", FieldType::String, 20, "Status");
        t->addFieldDef("IDSISBOV", FieldType::Integer);
        t->addFieldDef("CGC", FieldType::String, 20);
        t->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov")->displayFormat = kSisbovExtrato;
        t->addFieldDef("NRO_MANEJO", FieldType::Integer, 0, "Nº Manejo")->displayFormat = "000000";
        t->addFieldDef("ON_DT_IDENTIFICACAO", FieldType::Date, 0, "Identificação")->displayFormat = "dd/mm/yyyy";
        t->addFieldDef("ON_DATA_LIBERACAO", FieldType::Date, 0, "Liberação")->displayFormat = "dd/mm/yyyy";
        t->addFieldDef("DT_NASCIMENTO", FieldType::Date, 0, "Nascimento")->displayFormat = "dd/mm/yyyy";
        t->addFieldDef("DT_INCLUSAO", FieldType::Date, 0, "Inclusão")->displayFormat = "dd/mm/yyyy";
        t->addFieldDef("NUMERO", FieldType::String, 60, "Número");
        t->addFieldDef("TIPO_IDENTIFICACAO", FieldType::String, 20, "Tipo Brinco");
        t->addFieldDef("Operação", FieldType::String, 500);
        t->addFieldDef("Dias", FieldType::Integer);
        t->addFieldDef("Peso", FieldType::Integer);
        t->addFieldDef("Meses", FieldType::Integer);
        t->addFieldDef("ERA", FieldType::String, 20);
        t->addFieldDef("Lote", FieldType::String, 60);
        t->addFieldDef("Color", FieldType::String, 20);
        t->open();
        t->setIndexFieldNames("Data DESC");
    }
    mtCausaMorte_ = novaTabela(this, "mtCausaMorte_");
    mtCausaMorte_->addFieldDef("CODIGO", FieldType::Integer);
    mtCausaMorte_->addFieldDef("DESCRICAO", FieldType::String, 50);
    mtCausaMorte_->addFieldDef("TIPO_MORTE", FieldType::Integer);
    mtCausaMorte_->open();
    for (const auto& [codigo, descricao, tipo] : causasMorte())
        mtCausaMorte_->appendRecord({codigo, descricao, tipo});
    mtMunicipiosNovos_ = novaTabela(this, "mtMunicipiosNovos_");
    mtMunicipiosNovos_->addFieldDef("ID_Municipio", FieldType::Integer);
    mtMunicipiosNovos_->addFieldDef("Municipio", FieldType::String, 40);
    mtMunicipiosNovos_->addFieldDef("ID_UF", FieldType::SmallInt);
    mtMunicipiosNovos_->addFieldDef("UF", FieldType::FixedChar, 2);
    mtMunicipiosNovos_->addFieldDef("Capital", FieldType::SmallInt);
    mtMunicipiosNovos_->addFieldDef("Latitude", FieldType::Double);
    mtMunicipiosNovos_->addFieldDef("Longitude", FieldType::Double);
    mtMunicipiosNovos_->open();
    mtMunicipiosNovos_->setIndexFieldNames("ID_Municipio");
}

const QList<std::tuple<int, QString, int>>& TDM::causasMorte()
{
    static const QList<std::tuple<int, QString, int>> rows = {
        {1, "Anaplasmose/Babesiose/Piroplasmose", 3},
        {2, "Intoxicação", 2},
        {3, "Deficiência Nutricional", 2},
        {4, "Complicações pós parto/Parto distócico", 2},
        {5, "Pleuropneumonia", 2},
        {6, "Pododermatite", 3},
        {7, "Distúrbios Metabólicos", 2},
        {8, "Mastite crônica", 3},
        {9, "Traumatismo/Fratura", 2},
        {10, "Problemas Reprodutivos", 2},
        {11, "Abate para consumo na propriedade", 1},
        {12, "Septicemia", 3},
        {13, "Acidente ofídico", 2},
        {14, "Morte natural por idade avançada", 2},
        {15, "Insuficiência Cardíaca", 2},
        {16, "Doenças Bacterianas", 2},
        {17, "Ingestão de corpo estranho", 2},
        {18, "Brucelose", 3},
        {19, "Botulismo", 3},
        {20, "Abate para fechamento da propriedade", 1},
        {21, "Afogamento/Atolamento", 2},
        {22, "Descarga Elétrica", 2},
        {23, "Neoplasia", 3},
        {24, "Torção do abomaso", 3},
        {25, "Timpanismo", 2},
        {26, "Leucose", 3},
        {27, "Doença Parasitária", 2},
        {28, "Tuberculose", 3},
        {29, "Abate", 1},
        {30, "Abate no frigorífico SIF exportação", 1},
        {31, "Mastite Septicêmica/Gangrenosa", 3},
        {32, "Metrite", 3},
        {33, "Abate Sanitário", 1},
        {34, "Abate em frigorífico SIM, SIE e SIF não exportador", 1},
        {35, "Ataque por Predadores", 2},
        {36, "Raiva", 3},
        {37, "Morte durante o transporte", 2},
        {38, "Abigeato ou Desaparecimento", 4},
        {39, "Hipotermia", 2},
        {221, "Descarte", 3},
        {222, "Debilidade por idade avançada", 2},
        {223, "Informação indisponível", 4},
        {224, "Raiva (por diagnóstico laboratorial)", 3},
    };
    return rows;
}

// ---------------------------------------------------------------- resets and formats

void TDM::FecharQrys()
{
    Repasse.FiltroProprietario.clear();
    Repasse.FiltroPropriedade.clear();
    Repasse.FiltroLoteExcluir.clear();
    Repasse.FiltroColetaOpcoes.clear();

    QryPrincipal->close();
    QryPrincipal->clearSql();
    QryPrincipal->removeFields();
    QryPrincipal->setMasterSource(nullptr);
    QryPrincipal->setIndexFieldNames({});
    restantesDoUso(QryPrincipal);

    for (Dataset* q : {QrySegunda, QryTerceira, QryQuarta, QryConsulta, QryPesquisaApoio, QryPesquisa}) {
        q->close();
        q->clearSql();
        q->setMasterSource(nullptr);
        q->setIndexFieldNames({});
        restantesDoUso(q);
    }
    QryMunicipios->close();
}

void TDM::restantesDoUso(Dataset* q)
{
    // What one screen may have left on a shared query besides its text: a local filter (the choosers'
    // search line), the table and key it posted into, its handlers.
    q->setFiltered(false);
    q->setFilter(nullptr);
    q->setUpdatingTable({});
    q->setKeyFields({});
    q->beforeOpen = nullptr;
    q->beforeInsert = nullptr;
    q->onNewRecord = nullptr;
    q->beforePost = nullptr;
    q->afterPost = nullptr;
    q->beforeDelete = nullptr;
    q->afterDelete = nullptr;
    q->afterScroll = nullptr;
    q->afterClose = nullptr;
    q->onCalcFields = nullptr;
}

void TDM::FecharQry(Dataset* Qry)
{
    if (!Qry)
        return;
    Qry->close();
    Qry->clearSql();
    Qry->clearParams();
    Qry->setMasterSource(nullptr);
    Qry->setIndexFieldNames({});
    restantesDoUso(Qry);
}

static void formatosPadrao(Dataset& d, bool comDecimais)
{
    for (Field* f : d.fields()) {
        switch (f->dataType()) {
        case FieldType::BigInt:
            if (f->fieldName() == "NRO_SISBOV")
                f->displayFormat = kSisbovFormato;
            break;
        case FieldType::Date: f->displayFormat = "dd/mm/yyyy"; break;
        case FieldType::DateTime: f->displayFormat = "dd/mm/yyyy hh:mm:ss"; break;
        case FieldType::Double:
            if (comDecimais)
                f->displayFormat = "#,##0.00";
            break;
        default: break;
        }
    }
}

void TDM::QryPesquisaAfterOpen(Dataset& DataSet) { formatosPadrao(DataSet, true); }
void TDM::QryConsultaAfterOpen(Dataset& DataSet) { formatosPadrao(DataSet, false); }

// ---------------------------------------------------------------- folders

void TDM::CriarPastas()
{
    Repasse.PastaBackup = ProgramFolder::workingFolder("Backup");
    Repasse.PastaBanco = ProgramFolder::workingFolder("Banco");
    Repasse.PastaDownloads = ProgramFolder::workingFolder("Downloads");
    Repasse.PastaTools = ProgramFolder::workingFolder("Tools");
    Repasse.PastaSons = ProgramFolder::workingFolder("Sons");
    Repasse.PastaAtualizacoes = ProgramFolder::workingFolder("Atualizacoes");
    Repasse.PastaExp = ProgramFolder::workingFolder("Exp");
    Repasse.PastaImp = ProgramFolder::workingFolder("Imp");
    // Removed one after the other and completely before they are made again.
    RemoverPasta(Repasse.PastaAtualizacoes);
    RemoverPasta(Repasse.PastaDownloads);
    const ValoresRepasse& r = Repasse;
    for (const QString& p : {r.PastaBackup, r.PastaBanco, r.PastaDownloads, r.PastaTools, r.PastaSons,
                             r.PastaAtualizacoes, r.PastaExp, r.PastaImp})
        ProgramFolder::ensureFolder(p);
}

void TDM::RemoverPasta(const QString& Pasta) { ProgramFolder::removeFolder(Pasta); }

// ---------------------------------------------------------------- connection

AlvoConexao TDM::AlternarServidor(int tentativas, const AlvoConexao& atual)
{
    AlvoConexao a = atual;
    switch (tentativas) {
    case 2: a.servidor = "localhost"; break;
    case 3:
        a.servidor.clear();
        a.porta = 3051;
        break;
    case 4: a.servidor = "localhost"; break;
    case 5: a.servidor = "127.0.0.1"; break;
    case 6: a.servidor.clear(); break;
    default: break;
    }
    return a;
}

AlvoConexao TDM::AplicarArgumentos(const QStringList& args, const AlvoConexao& atual)
{
    AlvoConexao a = atual;
    if (!args.isEmpty()) {
        bool ok = false;
        const int porta = args.first().trimmed().toInt(&ok);
        if (ok && porta > 0 && porta < 65536)   // a port that is not a number is left out
            a.porta = porta;
    }
    if (args.size() == 2)
        a.servidor = args.at(1).trimmed();
    return a;
}

ConnectionParams TDM::parametrosConexao(const AlvoConexao& alvo) const
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    ConnectionParams p;
    p.database = ProgramFolder::databaseFile();
    p.user = ini.value("Banco/Usuario", "SYSDBA").toString();
    p.password = ini.value("Banco/Senha", "masterkey").toString();
    p.connectTimeoutSeconds = 5;
    // No server: the file on this computer, opened directly (a port means nothing then). A server name
    // goes through that server on the port.
    if (!alvo.servidor.isEmpty()) {
        p.server = alvo.servidor;
        p.port = alvo.porta;
    }
    return p;
}

bool TDM::conectado() const { return Conexao->isOpen(); }

QString TDM::MotivoFalhaConexao(const DbError& e)
{
    // Engine codes as the engine reports them when opening a database.
    enum : long {
        ioError = 335544344,          // input/output error (errno tells which)
        badDbFormat = 335544323,      // not a valid database
        wrongOds = 335544379,         // made by another engine version
        bugCheck = 335544333,         // internal consistency check
        dbCorrupt = 335544335,
        badChecksum = 335544649,
        noPriv = 335544352,           // no permission for read-write access
        alreadyOpened = 335545107,    // opened by another engine instance
        lockTimeout = 335544510,
        shutdown = 335544528,
        networkError = 335544721,
        connectRejected = 335544722,
        login = 335544472,
    };
    auto tem = [&](std::initializer_list<long> cs) {
        for (long c : cs)
            if (e.gdsCodes().contains(c))
                return true;
        return false;
    };
    const int so = e.osError();
    if (tem({alreadyOpened, lockTimeout}) || so == EBUSY || so == EAGAIN || so == ETXTBSY)
        return QStringLiteral("O arquivo do banco de dados está aberto por outro programa (outro Telva, um servidor "
                              "Firebird ou uma ferramenta de banco de dados). Feche esse programa e o Telva se "
                              "conectará em seguida.");
    if (tem({noPriv}) || so == EACCES || so == EPERM || so == EROFS)
        return QStringLiteral("O Telva não tem permissão para gravar no arquivo do banco de dados ou na pasta em que "
                              "ele está (a pasta pode ser somente leitura). Peça a quem cuida do computador para "
                              "liberar a gravação na pasta Banco.");
    // A read that fails without a system error (a file shorter than its pages) is a damaged file too.
    if (tem({badDbFormat, wrongOds, bugCheck, dbCorrupt, badChecksum}) || (tem({ioError}) && (so == 0 || so == EIO)))
        return QStringLiteral("O arquivo do banco de dados está danificado ou não é um banco de dados do Telva. "
                              "Restaure um backup ou procure o suporte.");
    if (tem({ioError}) && so == ENOENT)
        return QStringLiteral("O arquivo do banco de dados não foi encontrado.");
    if (tem({shutdown}))
        return QStringLiteral("O banco de dados está fechado para manutenção.");
    if (tem({networkError, connectRejected}))
        return QStringLiteral("O servidor de banco de dados não respondeu. Verifique se ele está ligado e se o "
                              "servidor e a porta estão certos.");
    if (tem({login}))
        return QStringLiteral("O usuário ou a senha do banco de dados não foram aceitos (Varnel.ini, seção [Banco]).");
    return QStringLiteral("O banco de dados recusou a conexão.");
}

void TDM::avisarFalhaConexao(const DbError& e)
{
    if (m_avisouFalhaConexao)
        return;
    m_avisouFalhaConexao = true;
    Prompt::Request r;
    r.kind = Prompt::Kind::Warning;
    r.title = QStringLiteral("Telva Informa:");
    r.text = QStringLiteral("Não foi possível abrir o banco de dados do Telva.\r\n\r\n") + MotivoFalhaConexao(e) +
             QStringLiteral("\r\n\r\nO Telva continua tentando a conexão a cada dois segundos; até lá, as telas não "
                            "terão acesso aos dados.");
    r.details = Conexao->params().connectionString() + "\n\n" + e.details();
    Prompt::show(r);
}

void TDM::TimerConectarTimer()
{
    TimerConectar->stop();
    m_alvo = AplicarArgumentos(Argumentos, m_alvo);
    if (!Conexao->isOpen()) {
        std::optional<DbError> falha;
        try {
            Conexao->setParams(parametrosConexao(m_alvo));
            Conexao->open();
        } catch (const DbError& e) {
            falha = e;
        } catch (const std::exception& e) {
            falha = DbError(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            falha = DbError(QStringLiteral("Erro desconhecido ao conectar."));
        }
        if (falha) {
            // The first failure of a start says why; the later attempts of the sequence stay silent.
            avisarFalhaConexao(*falha);
            ++Repasse.TentativasConexao;
            m_alvo = AlternarServidor(Repasse.TentativasConexao, m_alvo);
            TimerConectar->start();
            return;
        }
    }
    Sinais::reinstalar();   // the engine took the termination signals when it opened the database
    passosNovaVersao();
    try {
        QryProxy->close();
        QryProxy->open();
    } catch (const DbError& e) {
        EventosException(e);
    }
    Q_EMIT conexaoEstabelecida();
}

void TDM::passosNovaVersao()
{
    // Once per start: a later tick on a connection already open must not run the upgrade again.
    if (m_passosNovaVersaoFeitos)
        return;
    m_passosNovaVersaoFeitos = true;
    const QString marcador = ProgramFolder::file("_Novidades.txt");
    const bool novaVersao = QFile::exists(marcador);
    QStringList falhas;     // one line per step or statement that failed
    QStringList detalhes;   // the statements and the engine's texts
    QStringList recusas;    // changes of the schema refused because they could lose data
    auto anotar = [&](const QString& passo, const DbError& e) {
        falhas << passo;
        detalhes << e.details();
    };
    {
        // The upgrade module lives until this step and no longer, whatever its outcome.
        const std::unique_ptr<TDMUpdate> atualizacao(std::exchange(DMUpdate, nullptr));
        if (novaVersao && atualizacao) {
            try {
                atualizacao->AtualizarBanco();
                recusas = atualizacao->recusas();
            } catch (const DbError& e) {
                anotar(QStringLiteral("a comparação com o esquema do banco de dados"), e);
            }
        }
    }

    ScriptAtualizacao->addSql("Commit;");
    try {
        ScriptAtualizacao->execute();
    } catch (const DbError& e) {
        anotar(QStringLiteral("o script de atualização"), e);
    }
    // The upgrade script skips a statement that fails and goes on: the failures are only recorded there.
    const QList<::Script::Failure>& comandos = ScriptAtualizacao->failures();
    if (!comandos.isEmpty())
        falhas << (comandos.size() == 1 ? QStringLiteral("1 comando do script de atualização")
                                        : QStringLiteral("%1 comandos do script de atualização").arg(comandos.size()));
    for (const ::Script::Failure& f : comandos)
        detalhes << f.statement.trimmed() + "\n\n" + f.message;
    ScriptAtualizacao->clearSql();
    if (!novaVersao)
        return;

    try {
        CorrigeMunicipios();
    } catch (const DbError& e) {
        anotar(QStringLiteral("a lista de municípios"), e);
    }
    try {
        AtualizarCausasMorte();
    } catch (const DbError& e) {
        anotar(QStringLiteral("a lista de causas de morte"), e);
    }
    if (falhas.isEmpty()) {
        // A refused change would be refused again: it does not keep the marker.
        QFile::remove(ProgramFolder::file("Novidades.txt"));
        QFile::rename(marcador, ProgramFolder::file("Novidades.txt"));
    }
    if (!falhas.isEmpty() || !recusas.isEmpty()) {
        Prompt::Request r;
        r.kind = Prompt::Kind::Warning;
        r.title = QStringLiteral("Telva Informa:");
        if (!falhas.isEmpty()) {
            // The marker stays, so the next start tries the whole upgrade again.
            r.text = QStringLiteral("A atualização do banco de dados para a nova versão não foi concluída.\r\n\r\n"
                                    "Falhou: ") +
                     falhas.join("; ") +
                     QStringLiteral(".\r\n\r\nEla será feita novamente na próxima vez que o Telva for aberto. "
                                    "Se o aviso se repetir, entre em contato com o suporte.");
        } else {
            r.text = QStringLiteral("A atualização do banco de dados para a nova versão foi concluída.");
        }
        if (!recusas.isEmpty()) {
            constexpr int kMostradas = 10;   // the rest are in the details
            QStringList linhas = recusas.mid(0, kMostradas);
            if (recusas.size() > kMostradas)
                linhas << QStringLiteral("... e mais %1 (veja os detalhes).").arg(recusas.size() - kMostradas);
            r.text += QStringLiteral("\r\n\r\nAlterações recusadas para não perder dados (o banco de dados ficou como "
                                     "estava nesses pontos; se o aviso se repetir, entre em contato com o suporte):"
                                     "\r\n- ") +
                      linhas.join("\r\n- ");
            detalhes.prepend(QStringLiteral("Alterações recusadas:\n") + recusas.join("\n"));
        }
        r.details = detalhes.join("\n\n----\n\n");
        Prompt::show(r);
    }
    Q_EMIT mostrarNotasVersao();
}

void TDM::AtualizarCausasMorte()
{
    if (!mtCausaMorte_->active())
        mtCausaMorte_->open();
    if (mtCausaMorte_->isEmpty())
        return;
    Transaction tx(*Conexao);
    Script->setSql("delete from lista_causa_morte;commit;");
    Script->execute();
    Script->clearSql();
    Dataset q(Conexao);
    q.setSql("select\n    cm.codigo,\n    cm.descricao,\n    cm.tipo_morte\nfrom lista_causa_morte cm\nwhere 0=0");
    q.open();
    for (mtCausaMorte_->first(); !mtCausaMorte_->eof(); mtCausaMorte_->next()) {
        q.append();
        q.fieldByName("codigo").setValue(mtCausaMorte_->fieldByName("CODIGO").value());
        q.fieldByName("descricao").setValue(mtCausaMorte_->fieldByName("DESCRICAO").value());
        q.fieldByName("tipo_morte").setAsString(mtCausaMorte_->fieldByName("TIPO_MORTE").asString());
        q.post();
    }
    tx.commit();
}

// ---------------------------------------------------------------- housekeeping and errors

void TDM::RelogioCaptionTimer() { LiberarMemoria(); }

void TDM::LiberarMemoria()
{
    QCoreApplication::processEvents();
    SystemInfo::trimMemory();
}

void TDM::EventosException(const QString& message, const QString& className)
{
    if (!QFile::exists(ProgramFolder::file("MostrarErros.txt")))
        return;
    const QString title = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Telva")
                                                                        : QCoreApplication::applicationName();
    Prompt::plain(title, message + "\r\r" + className);
}

static QString nomeDaClasse(const std::exception& e)
{
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString n = status == 0 && d ? QString::fromLatin1(d) : QString::fromLatin1(typeid(e).name());
    free(d);
    return n;
}

void TDM::EventosException(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        EventosException(db->fullText(), nomeDaClasse(e));
    else
        EventosException(QString::fromLocal8Bit(e.what()), nomeDaClasse(e));
}

// ---------------------------------------------------------------- maintenance

void TDM::ReprocessarAnimais()
{
    FecharQrys();
    ManutencaoDados::reprocessarAnimais(*Conexao);
    FecharQrys();
}

void TDM::AtualizarColetas()
{
    FecharQrys();
    ManutencaoDados::atualizarColetas(*Conexao);
    FecharQrys();
}

void TDM::CorrigeMunicipios() { ManutencaoDados::corrigeMunicipios(*Conexao, ManutencaoDados::municipiosEmbutidos()); }

void TDM::LimparBanco()
{
    FecharQrys();
    ManutencaoDados::limparBanco(*Conexao);
}
