/*
 * Shared pieces for the animal screens: a grid delegate that edits date fields with a calendar and
 * text fields through Caixas::maiusculas, and guards that disable widgets, or lift a dataset's
 * order and filter, for the length of a loop and then restore them. It also has builders for the
 * header boxes and the button row, and the link that keeps birth date, identification date and age
 * in months in step. Further helpers check Sisbov and management number ranges, map management
 * numbers to rows and load breeds into a dataset and combo boxes. The spreadsheet helpers ask
 * whether to export or import, choose and read the file, find columns by title, read cell dates
 * and report refused lines. The functions keep no state of their own; the date pair shares a flag
 * owned by the caller.
 */
#include "TelasAnimais.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace TelasAnimais {

// ------------------------------------------------------------------------------------------- grid editor

QWidget* EditorAnimais::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A date field gets a calendar editor. The field is found through DatasetModel, so under any
    // other model every column gets the default editor.
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    const Field* f = model ? model->fieldOfColumn(index.column()) : nullptr;
    if (f && f->dataType() == FieldType::Date) {
        auto* d = new QDateEdit(parent);
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
        return d;
    }
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    // Text editors get Caixas::maiusculas with the field's size, or 0 when the column has no
    // field.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        Caixas::maiusculas(e, f ? f->size() : 0);
    return w;
}

void EditorAnimais::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        const QDate v = index.data(Qt::EditRole).toDate();
        // An empty or invalid date opens at today's date, so confirming the editor without a
        // change stores today.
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
        // Each widget's enabled state is stored before it is disabled, so the destructor restores
        // that state instead of enabling everything. The QPointer lets it skip a widget deleted in
        // the meantime.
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
    // Events run on iterations 0, 100, 200 and so on. User input stays queued, so a click or key
    // press can't start another action in the middle of the loop.
    if (i % 100 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The index order and the filter are stored first. The order is then dropped and the filter
// lifted, so a loop over the dataset sees every row while its controls are disabled.
TodasAsLinhas::TodasAsLinhas(Dataset* d) : m_d(d), m_indice(d->indexFieldNames()), m_filtrado(d->filtered())
{
    m_d->disableControls();
    m_d->setIndexFieldNames({});
    if (m_filtrado)
        m_d->setFiltered(false);
}

TodasAsLinhas::~TodasAsLinhas()
{
    // Restores in reverse: filter, then order, then controls.
    if (m_filtrado)
        m_d->setFiltered(true);
    m_d->setIndexFieldNames(m_indice);
    m_d->enableControls();
}

// ------------------------------------------------------------------------------------------- layout

QGridLayout* grade(QGroupBox* g)
{
    auto* l = new QGridLayout(g);
    l->setHorizontalSpacing(8);
    l->setVerticalSpacing(2);
    return l;
}

void colocar(QGridLayout* l, const QString& rotulo, QWidget* w, int linha, int coluna, int colunas)
{
    // Each logical row takes two grid rows, the label above the box, so logical row 1 fills grid
    // rows 2 and 3. The label is the box's buddy, and its text becomes the box's accessible name.
    auto* r = new QLabel(rotulo, w->parentWidget());
    r->setBuddy(w);
    w->setAccessibleName(rotulo);
    l->addWidget(r, linha * 2, coluna, 1, colunas);
    l->addWidget(w, linha * 2 + 1, coluna, 1, colunas);
}

QDateEdit* caixaData(const QString& nome, QWidget* pai)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
}

QList<QLineEdit*> Cabecalho::caixas() const
{
    return {edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade};
}

Cabecalho criarCabecalho(QWidget* pai)
{
    Cabecalho c;
    c.grupo = new QGroupBox("Dados Principais", pai);
    c.grupo->setObjectName("grpCabecalho");
    auto* l = grade(c.grupo);
    c.edtNProprietario = Caixas::novaCaixa(c.grupo, "edtNProprietario");
    c.edtCGC = Caixas::novaCaixa(c.grupo, "edtCGC");
    c.edtProprietario = new EditButton(c.grupo);
    c.edtProprietario->setObjectName("edtProprietario");
    c.edtNPropriedade = Caixas::novaCaixa(c.grupo, "edtNPropriedade");
    c.edtIDSisbov = Caixas::novaCaixa(c.grupo, "edtIDSisbov");
    c.edtPropriedade = Caixas::novaCaixa(c.grupo, "edtPropriedade");
    // All six boxes are read-only. Only the producer number box also leaves the tab order.
    for (QLineEdit* e : c.caixas())
        e->setReadOnly(true);
    c.edtNProprietario->setFocusPolicy(Qt::ClickFocus);
    c.edtNProprietario->setMaximumWidth(70);
    c.edtNPropriedade->setMaximumWidth(70);
    // The producer takes columns 0 to 3, its name spanning 2 and 3; the farm takes columns 4 to 7,
    // its name spanning 6 and 7. The stretch on 2 and 6 widens both names.
    colocar(l, "#", c.edtNProprietario, 0, 0);
    colocar(l, "CPF/CNPJ", c.edtCGC, 0, 1);
    colocar(l, "Proprietário", c.edtProprietario, 0, 2, 2);
    colocar(l, "#", c.edtNPropriedade, 0, 4);
    colocar(l, "ID Sisbov", c.edtIDSisbov, 0, 5);
    colocar(l, "Propriedade Rural", c.edtPropriedade, 0, 6, 2);
    l->setColumnStretch(2, 2);
    l->setColumnStretch(6, 2);
    return c;
}

Botoes criarBotoes(QWidget* pai)
{
    Botoes b;
    b.grupo = new QWidget(pai);
    b.grupo->setObjectName("grpDB");
    auto* l = new QHBoxLayout(b.grupo);
    l->setContentsMargins(0, 0, 0, 0);
    b.ajuda = new QToolButton(b.grupo);
    b.ajuda->setObjectName("sTitleBarItems1");
    b.ajuda->setText("?");
    b.ajuda->setToolTip("Ajuda");
    b.ajuda->setAccessibleName("Ajuda");
    l->addWidget(b.ajuda);
    l->addStretch(1);
    // Each entry pairs a member with its text. The object name drops '!' ("Novo!" gives
    // "btnNovo"), and autoDefault is off so none of these buttons becomes the dialog's default
    // button.
    const std::pair<QPushButton**, const char*> botoes[] = {
        {&b.btnSalvar, "Salvar"}, {&b.btnNovo, "Novo!"}, {&b.btnCancelar, "Cancelar"}, {&b.btnFechar, "Fechar"}};
    for (const auto& [botao, texto] : botoes) {
        *botao = new QPushButton(texto, b.grupo);
        (*botao)->setObjectName(QStringLiteral("btn") + QString::fromLatin1(texto).remove('!'));
        (*botao)->setAutoDefault(false);
        l->addWidget(*botao);
    }
    return b;
}

// ------------------------------------------------------------------------------------------- dates

void mesesDigitados(QDateEdit* nascimento, QDateEdit* identificacao, QLineEdit* meses, bool& ajustando)
{
    // The flag, shared with datasMudaram, keeps the date set here from making that handler rewrite
    // the months box. Identification 15/03/2024 and months "10" give birth 15/05/2023; text that
    // is not a number reads as 0, so birth becomes the identification date.
    if (ajustando)
        return;
    ajustando = true;
    nascimento->setDate(identificacao->date().addMonths(-meses->text().toInt()));
    ajustando = false;
}

void datasMudaram(QDateEdit* nascimento, QDateEdit* identificacao, QLineEdit* meses, bool& ajustando)
{
    // The flag, shared with mesesDigitados, keeps the months written here from making that handler
    // move the birth date.
    if (ajustando)
        return;
    ajustando = true;
    meses->setText(QString::number(mesesEntre(nascimento->date(), identificacao->date())));
    ajustando = false;
}

int mesesEntre(const QDate& a, const QDate& b)
{
    // Returns 0 when either date is invalid. Otherwise it takes the days between the dates in
    // either order, converts them to milliseconds and divides by 2,629,800,000 (30.4375 days),
    // truncating. 1 Jan to 1 Jul 2023 is 181 days, 5.95, so 5.
    if (!a.isValid() || !b.isValid())
        return 0;
    const qint64 ms = std::abs(a.daysTo(b)) * qint64(86400000);
    return int(ms / qint64(2629800000));
}

bool lerData(const QVariant& v, Field& campo, QDate& data, bool& vazia)
{
    // Returns true with vazia set for a missing, null or blank value, false for a value it can't
    // read, and true with `data` for a date from 1900 on.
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
        // A number is taken as a spreadsheet date serial. Values outside 1 to 2958465 are refused
        // before conversion.
        const double serial = v.toDouble();
        if (serial < 1 || serial > 2958465)
            return false;
        data = SpreadsheetReader::dateFromSerial(serial);
        break;
    }
    case QMetaType::QString:
        try {
            // Text goes through the field's coerce. A DbError there means the text is unreadable
            // and is reported as false, not thrown on.
            data = campo.coerce(v.toString().trimmed()).toDate();
        } catch (const DbError&) {
            return false;
        }
        break;
    default: return false;
    }
    // A date that converted but is invalid or before 1900 counts as unreadable.
    return data.isValid() && data.year() >= 1900;
}

// ------------------------------------------------------------------------------------------- breeds

void carregarRacas(Dataset* racas, std::initializer_list<TwoColumnComboBox*> caixas)
{
    for (TwoColumnComboBox* b : caixas)
        b->setHeading(QString("Cód"), QString("Raça"));
    // The dataset is emptied before refilling, so loading again does not duplicate breeds. Rows
    // come ordered by description, so the dataset and every combo list the breeds alphabetically.
    racas->emptyTable();
    const auto linhas = DM->Conexao->rows("select lr.CODIGO, lr.DESCRICAO from LISTA_RACA lr order by lr.DESCRICAO asc");
    for (const QVariantList& r : linhas) {
        const QString codigo = r.value(0).toString();
        const QString descricao = r.value(1).toString();
        racas->appendRecord({codigo, descricao});
        for (TwoColumnComboBox* b : caixas)
            b->addRow(codigo, descricao);
    }
    // After loading, no breed is selected in any box.
    for (TwoColumnComboBox* b : caixas)
        b->setCurrentIndex(-1);
}

int linhaDaRaca(const Dataset* racas, const QString& codigo)
{
    // Matches the Codigo field ignoring case, so "ab" finds "AB".
    return racas->find("Codigo", {codigo}, Dataset::CaseInsensitive);
}

// ------------------------------------------------------------------------------------------- number ranges

bool conferirFaixaSisbov(QWidget* tela, QLineEdit* inicial, QLineEdit* final_)
{
    // The initial box is checked first. The first box that is empty or wrong gets the focus and
    // stops the check; an empty box gets no message.
    for (QLineEdit* e : {inicial, final_}) {
        const QString t = e->text();
        if (t.trimmed().isEmpty()) {
            e->setFocus();
            return false;
        }
        // The text must be 15 characters long and equal its SoNumeros form, and its last character
        // must equal DigitoSisbov of the whole text.
        const bool digitos = t.size() == 15 && RotinasSisbov::SoNumeros(t) == t;
        if (!digitos || RotinasSisbov::DigitoSisbov(t) != t.mid(14, 1)) {
            Prompt::error(tela->windowTitle(), QString("Nº Sisbov Incorreto!"), tela);
            e->setFocus();
            return false;
        }
    }
    // Once both boxes pass, ends given backwards are swapped in the boxes, compared as numbers.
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
    // Text that is not a number reads as 0. "500" and "200" swap the boxes to "200" and "500" and
    // return (200, 500).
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
        // Only text of exactly six characters that reads as an integer within the range counts:
        // "000123" counts as 123, while "123" is skipped.
        if (!ok || manejo.size() != 6 || m < inicial || m > final_)
            continue;
        const qint64 n = d->valueAt(r, fNro).toLongLong();
        auto it = primeiro.find(m);
        // A repeated management number keeps the row with the smallest SISBOV number. With equal
        // numbers the earlier row stays, because the comparison is strict.
        if (it == primeiro.end() || n < it->first)
            primeiro.insert(m, {n, r});
    }
    // The map is keyed by management number in ascending order and keeps only the row index.
    QMap<int, int> out;
    for (auto it = primeiro.cbegin(); it != primeiro.cend(); ++it)
        out.insert(it.key(), it->second);
    return out;
}

// ------------------------------------------------------------------------------------------- spreadsheet

void planilhaDaLista(QWidget* tela, QWidget* botao, const QString& nomeArquivo, const QString& erro, DBGrid* grade,
                     Dataset* tabela, const QString& tituloImportar, const std::function<void(const QString&)>& importar)
{
    // A pending edit is posted first, so the export or the import sees it.
    tabela->post();
    switch (perguntarPlanilha(tela)) {
    case Planilha::Gerar: DM->ExcelTable(botao, nomeArquivo, tela->windowTitle(), erro, grade, tabela); break;
    case Planilha::Importar: {
        const QString arquivo = escolherPlanilha(tela, tituloImportar);
        // A cancelled file choice, which gives an empty name, imports nothing.
        if (!arquivo.isEmpty())
            importar(arquivo);
        break;
    }
    case Planilha::Nada: break;
    }
}

Planilha perguntarPlanilha(QWidget* tela)
{
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = tela->windowTitle();
    r.text = QString("<Sim> para Gerar um Arquivo Excel com os Animais abaixo listados\r\n"
                     "<Não> para Importar a mesma lista editada manualmente");
    r.buttons = Prompt::Yes | Prompt::No | Prompt::Cancel;
    r.defaultButton = Prompt::Cancel;
    // Yes generates, No imports, and Cancel or closing the box does nothing.
    switch (Prompt::show(r, tela)) {
    case Prompt::Yes: return Planilha::Gerar;
    case Prompt::No: return Planilha::Importar;
    default: return Planilha::Nada;
    }
}

QString escolherPlanilha(QWidget* tela, const QString& titulo)
{
    return FileDialogs::openFile(titulo, SpecialFolders::desktop(), QStringLiteral("Arquivo do Excel (*.xlsx *.xls)"),
                                 tela);
}

bool lerPlanilha(QWidget* tela, const QString& arquivo, SpreadsheetTable& tabela)
{
    const SpreadsheetReadResult lido = SpreadsheetReader::read(arquivo);
    // On a failure the reader's error is shown and `tabela` keeps its old contents.
    if (!lido.ok) {
        Prompt::error(tela->windowTitle(), lido.error, tela);
        return false;
    }
    tabela = lido.table;
    return true;
}

int coluna(const SpreadsheetTable& t, const QString& titulo)
{
    // Titles are matched exactly in row 0. When a title repeats, the last such column wins; -1
    // means no column has it.
    int pos = -1;
    for (int c = 0; c < t.columnCount(); ++c)
        if (t.text(0, c) == titulo)
            pos = c;
    return pos;
}

bool colunasSuficientes(QWidget* tela, int soma)
{
    // `soma` is counted by the caller. At 15 or more the import goes on without asking; below that
    // the user is asked, with No as the default.
    if (soma >= 15)
        return true;
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = tela->windowTitle();
    r.text = QString("Não há aparentemente colunas suficientes para importar, tentar assim mesmo?");
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    return Prompt::show(r, tela) == Prompt::Yes;
}

// A column of -1 gives empty text, so a result of coluna can be passed straight in.
QString textoCelula(const SpreadsheetTable& t, int r, int c) { return c >= 0 ? t.text(r, c).trimmed() : QString(); }

std::optional<QDate> dataCelula(const SpreadsheetTable& t, int r, int c, Field& campo, const QString& titulo,
                                QStringList& erros)
{
    QDate data;
    bool vazia = true;
    // A missing column passes an invalid QVariant, which lerData treats as empty: no date and no
    // error. An unreadable cell adds the title and the quoted text to `erros`, such as Data "abc".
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
    // `r` is zero-based and shown one-based: r 0 with number "X" gives "Linha 1 (X): " followed by
    // the reason.
    return QString("Linha %1 (%2): %3").arg(r + 1).arg(numero, motivo);
}

QString listaLimitada(const QStringList& linhas, int limite)
{
    // With 25 lines and a limit of 20, the first 20 are listed, then "... e mais 5 linha(s)".
    QString lista = QStringList(linhas.mid(0, limite)).join("\r\n");
    if (linhas.size() > limite)
        lista += QString("\r\n... e mais %1 linha(s)").arg(linhas.size() - limite);
    return lista;
}

void avisarImportacao(QWidget* tela, const QStringList& recusadas)
{
    // With no refused line the user gets an information box; otherwise a warning lists them, up to
    // the limit.
    if (recusadas.isEmpty()) {
        Prompt::information(tela->windowTitle(), QString("Importação Finalizada."), tela);
        return;
    }
    Prompt::warning(tela->windowTitle(),
                    QString("Importação Finalizada.\r\n\r\nAs linhas abaixo não foram importadas:\r\n") +
                        listaLimitada(recusadas),
                    tela);
}

} // namespace TelasAnimais
