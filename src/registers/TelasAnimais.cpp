#include "TelasAnimais.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCoreApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <cmath>

namespace TelasAnimais {

// ------------------------------------------------------------------------------------------- grid editor

EditorAnimais::EditorAnimais(QObject* parent, Regra regra) : QStyledItemDelegate(parent), m_regra(std::move(regra)) {}

QWidget* EditorAnimais::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    const Field* f = model ? model->fieldOfColumn(index.column()) : nullptr;
    if (f && f->dataType() == FieldType::Date) {
        auto* d = new QDateEdit(parent);
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
        return d;
    }
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        if (!f || !m_regra || !m_regra(e, *f))
            Caixas::maiusculas(e, f ? f->size() : 0);
    return w;
}

void EditorAnimais::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        const QDate v = index.data(Qt::EditRole).toDate();
        d->setDate(v.isValid() ? v : Clock::today());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void EditorAnimais::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        model->setData(index, d->date(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ------------------------------------------------------------------------------------------- loops

Ocupado::Ocupado(std::initializer_list<QWidget*> ws)
{
    for (QWidget* w : ws) {
        m_estados.append({QPointer<QWidget>(w), w->isEnabled()});
        w->setEnabled(false);
    }
}

Ocupado::~Ocupado()
{
    for (const auto& [w, on] : m_estados)
        if (w)
            w->setEnabled(on);
}

void deixarPassarEventos(int i)
{
    if (i % 100 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TodasAsLinhas::TodasAsLinhas(Dataset* d) : m_d(d), m_indice(d->indexFieldNames()), m_filtrado(d->filtered())
{
    m_d->disableControls();
    m_d->setIndexFieldNames({});
    if (m_filtrado)
        m_d->setFiltered(false);
}

TodasAsLinhas::~TodasAsLinhas()
{
    if (m_filtrado)
        m_d->setFiltered(true);
    m_d->setIndexFieldNames(m_indice);
    m_d->enableControls();
}

// ------------------------------------------------------------------------------------------- the list

QHash<qint64, int> linhasPorNumero(const Dataset* d)
{
    QHash<qint64, int> linhas;
    if (!d->active())
        return linhas;
    const int f = d->fieldByName("NRO_SISBOV").index();
    for (int r = 0; r < d->recordCount(); ++r)
        linhas.insert(d->valueAt(r, f).toLongLong(), r);
    return linhas;
}

bool semLinhas(Dataset* d)
{
    if (!d->isEmpty() || !d->filtered())
        return d->isEmpty();
    TodasAsLinhas todas(d);
    return d->isEmpty();
}

int contarLinhas(Dataset* d, const std::function<bool(int linha)>& apta)
{
    TodasAsLinhas todas(d);
    int n = 0;
    for (int r = 0; r < d->recordCount(); ++r)
        if (apta(r))
            ++n;
    return n;
}

bool confirmarGravacao(QWidget* tela, int aptas, const QString& nenhuma, const QString& pergunta)
{
    if (aptas == 0) {
        Prompt::warning(tela->windowTitle(), nenhuma, tela);
        return false;
    }
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = tela->windowTitle();
    r.text = pergunta.arg(aptas);
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    return Prompt::show(r, tela) == Prompt::Yes;
}

// ------------------------------------------------------------------------------------------- layout

QGridLayout* grade(QGroupBox* g)
{
    auto* l = new QGridLayout(g);
    l->setHorizontalSpacing(8);
    l->setVerticalSpacing(2);
    return l;
}

QCheckBox* novaMarca(QWidget* pai, const QString& nome, const QString& texto, QWidget* caixa)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    Caixas::nomear(caixa, texto);
    return c;
}

// ------------------------------------------------------------------------------------------- dates

void mesesDigitados(QDateEdit* nascimento, QDateEdit* identificacao, QLineEdit* meses, bool& ajustando)
{
    if (ajustando)
        return;
    ajustando = true;
    nascimento->setDate(identificacao->date().addMonths(-meses->text().toInt()));
    ajustando = false;
}

void datasMudaram(QDateEdit* nascimento, QDateEdit* identificacao, QLineEdit* meses, bool& ajustando)
{
    if (ajustando)
        return;
    ajustando = true;
    meses->setText(QString::number(mesesEntre(nascimento->date(), identificacao->date())));
    ajustando = false;
}

int mesesEntre(const QDate& a, const QDate& b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    const qint64 ms = std::abs(a.daysTo(b)) * qint64(86400000);
    return int(ms / qint64(2629800000));
}

bool lerData(const QVariant& v, Field& campo, QDate& data, bool& vazia)
{
    vazia = false;
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
        vazia = true;
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QDate: data = v.toDate(); break;
    case QMetaType::QDateTime: data = v.toDateTime().date(); break;
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const double serial = v.toDouble();
        if (serial < 1 || serial > 2958465)
            return false;
        data = SpreadsheetReader::dateFromSerial(serial);
        break;
    }
    case QMetaType::QString:
        try {
            data = campo.coerce(v.toString().trimmed()).toDate();
        } catch (const DbError&) {
            return false;
        }
        break;
    default: return false;
    }
    return data.isValid() && data.year() >= 1900;
}

// ------------------------------------------------------------------------------------------- breeds

void carregarRacas(Dataset* racas, std::initializer_list<TwoColumnComboBox*> caixas)
{
    for (TwoColumnComboBox* b : caixas)
        b->setHeading(QString("Cód"), QString("Raça"));
    racas->emptyTable();
    const auto linhas = DM->Conexao->rows("select lr.CODIGO, lr.DESCRICAO from LISTA_RACA lr order by lr.DESCRICAO asc");
    for (const QVariantList& r : linhas) {
        const QString codigo = r.value(0).toString();
        const QString descricao = r.value(1).toString();
        racas->appendRecord({codigo, descricao});
        for (TwoColumnComboBox* b : caixas)
            b->addRow(codigo, descricao);
    }
    for (TwoColumnComboBox* b : caixas)
        b->setCurrentIndex(-1);
}

int linhaDaRaca(const Dataset* racas, const QString& codigo)
{
    return racas->find("Codigo", {codigo}, Dataset::CaseInsensitive);
}

// ------------------------------------------------------------------------------------------- number ranges

bool conferirFaixaSisbov(QWidget* tela, QLineEdit* inicial, QLineEdit* final_)
{
    for (QLineEdit* e : {inicial, final_}) {
        const QString t = e->text();
        if (t.trimmed().isEmpty()) {
            e->setFocus();
            return false;
        }
        const bool digitos = t.size() == 15 && RotinasSisbov::SoNumeros(t) == t;
        if (!digitos || RotinasSisbov::DigitoSisbov(t) != t.mid(14, 1)) {
            Prompt::error(tela->windowTitle(), QString("Nº Sisbov Incorreto!"), tela);
            e->setFocus();
            return false;
        }
    }
    if (final_->text().toLongLong() < inicial->text().toLongLong()) {
        const QString t = inicial->text();
        inicial->setText(final_->text());
        final_->setText(t);
    }
    return true;
}

// ------------------------------------------------------------------------------------------- management numbers

QPair<int, int> faixaDeManejos(QLineEdit* inicial, QLineEdit* final_)
{
    int a = inicial->text().toInt();
    int b = final_->text().toInt();
    if (b < a) {
        std::swap(a, b);
        const QString t = inicial->text();
        inicial->setText(final_->text());
        final_->setText(t);
    }
    return {a, b};
}

QMap<int, int> primeiraLinhaPorManejo(const Dataset* d, int inicial, int final_, const QString& campoNumero,
                                      const QString& campoManejo)
{
    const int fNro = d->fieldByName(campoNumero).index();
    const int fManejo = d->fieldByName(campoManejo).index();
    QMap<int, QPair<qint64, int>> primeiro;   // management number -> (SISBOV number, row)
    for (int r = 0; r < d->recordCount(); ++r) {
        const QString manejo = d->valueAt(r, fManejo).toString();
        bool ok = false;
        const int m = manejo.toInt(&ok);
        if (!ok || manejo.size() != 6 || m < inicial || m > final_)
            continue;
        const qint64 n = d->valueAt(r, fNro).toLongLong();
        auto it = primeiro.find(m);
        if (it == primeiro.end() || n < it->first)
            primeiro.insert(m, {n, r});
    }
    QMap<int, int> out;
    for (auto it = primeiro.cbegin(); it != primeiro.cend(); ++it)
        out.insert(it.key(), it->second);
    return out;
}

// ------------------------------------------------------------------------------------------- spreadsheet

namespace {

enum class Planilha { Gerar, Importar, Nada };

Planilha perguntarPlanilha(QWidget* tela)
{
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = tela->windowTitle();
    r.text = QString("<Sim> para Gerar um Arquivo Excel com os Animais abaixo listados\r\n"
                     "<Não> para Importar a mesma lista editada manualmente");
    r.buttons = Prompt::Yes | Prompt::No | Prompt::Cancel;
    r.defaultButton = Prompt::Cancel;
    switch (Prompt::show(r, tela)) {
    case Prompt::Yes: return Planilha::Gerar;
    case Prompt::No: return Planilha::Importar;
    default: return Planilha::Nada;
    }
}

} // namespace

void planilhaDaLista(QWidget* tela, QWidget* botao, const QString& nomeArquivo, const QString& erro, DBGrid* grade,
                     Dataset* tabela, const std::function<void(const QString&)>& importar)
{
    tabela->post();
    switch (perguntarPlanilha(tela)) {
    case Planilha::Gerar: DM->ExcelTable(botao, nomeArquivo, tela->windowTitle(), erro, grade, tabela); break;
    case Planilha::Importar: {
        const QString arquivo = FileDialogs::openFile(QString("Importar Cadastro de Animais"), SpecialFolders::desktop(),
                                                      QString("Arquivo do Excel (*.xlsx *.xls)"), tela);
        if (!arquivo.isEmpty())
            importar(arquivo);
        break;
    }
    case Planilha::Nada: break;
    }
}

bool lerPlanilha(QWidget* tela, const QString& arquivo, SpreadsheetTable& tabela)
{
    const SpreadsheetReadResult lido = SpreadsheetReader::read(arquivo);
    if (!lido.ok) {
        Prompt::error(tela->windowTitle(), lido.error, tela);
        return false;
    }
    tabela = lido.table;
    return true;
}

int coluna(const SpreadsheetTable& t, const QString& titulo)
{
    int pos = -1;
    for (int c = 0; c < t.columnCount(); ++c)
        if (t.text(0, c) == titulo)
            pos = c;
    return pos;
}

bool colunasSuficientes(QWidget* tela, int soma, int minimo)
{
    if (soma >= minimo)
        return true;
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = tela->windowTitle();
    r.text = QString("Não há aparentemente colunas suficientes para importar, tentar assim mesmo?");
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    return Prompt::show(r, tela) == Prompt::Yes;
}

QString textoCelula(const SpreadsheetTable& t, int r, int c) { return c >= 0 ? t.text(r, c).trimmed() : QString(); }

std::optional<QDate> dataCelula(const SpreadsheetTable& t, int r, int c, Field& campo, const QString& titulo,
                                QStringList& erros)
{
    QDate data;
    bool vazia = true;
    if (!lerData(c >= 0 ? t.value(r, c) : QVariant(), campo, data, vazia)) {
        erros << QString("%1 \"%2\"").arg(titulo, textoCelula(t, r, c));
        return std::nullopt;
    }
    if (vazia)
        return std::nullopt;
    return data;
}

QString linhaRecusada(int r, const QString& numero, const QString& motivo)
{
    return QString("Linha %1 (%2): %3").arg(r + 1).arg(numero, motivo);
}

QString listaLimitada(const QStringList& linhas, int limite, const QString& mais)
{
    QString lista = QStringList(linhas.mid(0, limite)).join("\r\n");
    if (linhas.size() > limite)
        lista += "\r\n" + mais.arg(linhas.size() - limite);
    return lista;
}

void avisarImportacao(QWidget* tela, const QStringList& recusadas, const QString& observacao)
{
    QString texto = "Importação Finalizada.";
    if (!observacao.isEmpty())
        texto += "\r\n\r\n" + observacao;
    if (!recusadas.isEmpty())
        texto += "\r\n\r\nAs linhas abaixo não foram importadas:\r\n" + listaLimitada(recusadas);
    if (recusadas.isEmpty() && observacao.isEmpty())
        Prompt::information(tela->windowTitle(), texto, tela);
    else
        Prompt::warning(tela->windowTitle(), texto, tela);
}

} // namespace TelasAnimais
