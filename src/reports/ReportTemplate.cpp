/*
 * Reads JSON report templates into ReportTemplate with strict checks. Each JSON object's keys are
 * checked against the keys its reader knows, values are checked for type and range, and any
 * problem throws ReportError naming where it is in the template, such as
 * "nome/secoes/dados/detalhe". Reader goes from the root through bands and sections to objects.
 * "bloco" entries expand by taking fragment JSON from the FragmentSource, putting the parameters
 * into its text, parsing it and reading its objects at an offset, up to kMaxBlockDepth levels
 * deep. load takes both templates and blocks from Qt resources under ":/relatorios".
 */
#include "ReportTemplate.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

// The templates are compiled into the core library's resources; a static library's resources must be
// registered by hand, or the linker drops them.
static void registerResources()
{
    // The static local's initialiser runs once, so the resources are registered only on the first
    // call.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

QFont ReportFont::toFont() const
{
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Reports are laid out once and drawn on screens, printers and PDF alike: metrics must not depend on
    // the device's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    // PreferOutline favours outline fonts over bitmap ones, which cannot be scaled to the sizes
    // reports ask for.
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

namespace {

// Stops a block that includes itself, directly or through other blocks, from expanding without
// end.
constexpr int kMaxBlockDepth = 4;

[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw ReportError(QStringLiteral("Modelo de relatório inválido (%1): %2").arg(where, what));
}

// A misspelt key would silently lose a setting: every key must be one the reader knows.
void checkKeys(const QJsonObject& o, const QStringList& known, const QString& where)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key()))
            fail(where, QStringLiteral("chave desconhecida \"%1\"").arg(it.key()));
}

// An absent key gives the default, and anything but a JSON number fails. "altura": "5" is an
// error, not 5.
double number(const QJsonObject& o, const QString& key, double def, const QString& where)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return def;
    if (!v.isDouble())
        fail(where, QStringLiteral("\"%1\" deve ser um número").arg(key));
    return v.toDouble();
}

QColor color(const QJsonObject& o, const QString& key, const QColor& def, const QString& where)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return def;
    // A value that is not a string reads as an empty string, which is not a valid colour, so it
    // fails too.
    const QColor c = QColor::fromString(v.toString());
    if (!c.isValid())
        fail(where, QStringLiteral("cor \"%1\" inválida").arg(v.toString()));
    return c;
}

// Only the given keys override `base`. Objects pass the template's default font, so a "fonte" with
// only "tamanho" keeps the default family and styles. Only "tamanho" is type-checked, while the
// other keys keep the base value when they have the wrong type.
ReportFont font(const QJsonValue& v, const ReportFont& base, const QString& where)
{
    if (v.isUndefined())
        return base;
    const QJsonObject o = v.toObject();
    checkKeys(o, {"familia", "tamanho", "negrito", "italico", "sublinhado"}, where);
    ReportFont f = base;
    f.family = o.value("familia").toString(f.family);
    f.size = number(o, "tamanho", f.size, where);
    f.bold = o.value("negrito").toBool(f.bold);
    f.italic = o.value("italico").toBool(f.italic);
    f.underline = o.value("sublinhado").toBool(f.underline);
    return f;
}

int alignment(const QJsonObject& o, const QString& where)
{
    static const QHash<QString, int> horizontal = {{"esquerda", Qt::AlignLeft},
                                                   {"centro", Qt::AlignHCenter},
                                                   {"direita", Qt::AlignRight},
                                                   {"justificado", Qt::AlignJustify}};
    static const QHash<QString, int> vertical = {
        {"topo", Qt::AlignTop}, {"meio", Qt::AlignVCenter}, {"base", Qt::AlignBottom}};
    // The defaults are left and middle. The result joins one horizontal and one vertical Qt flag.
    const QString h = o.value("alinhamento").toString("esquerda");
    const QString v = o.value("vertical").toString("meio");
    if (!horizontal.contains(h))
        fail(where, QStringLiteral("alinhamento \"%1\" desconhecido").arg(h));
    if (!vertical.contains(v))
        fail(where, QStringLiteral("alinhamento vertical \"%1\" desconhecido").arg(v));
    return horizontal.value(h) | vertical.value(v);
}

int frameSides(const QJsonObject& o, const QString& where)
{
    // Absent or empty means no frame, and "todas" means all four sides. Otherwise the value is a
    // comma list with blanks trimmed: "esquerda, topo" gives FrameLeft | FrameTop, and a repeated
    // side changes nothing.
    const QString text = o.value("moldura").toString();
    if (text.isEmpty())
        return FrameNone;
    if (text == "todas")
        return FrameAll;
    static const QHash<QString, int> sides = {
        {"esquerda", FrameLeft}, {"topo", FrameTop}, {"direita", FrameRight}, {"base", FrameBottom}};
    int r = FrameNone;
    for (const QString& s : text.split(',', Qt::SkipEmptyParts)) {
        if (!sides.contains(s.trimmed()))
            fail(where, QStringLiteral("lado de moldura \"%1\" desconhecido").arg(s));
        r |= sides.value(s.trimmed());
    }
    return r;
}

// JSON text of a value, without the quotes, to put into a block's text before it is read.
QString jsonEscaped(const QString& value)
{
    // Compact JSON of a one-element array is `["…"]`, and mid(2, size − 4) drops the bracket and
    // quote on each end. The value a"b comes back as a\"b, so the substituted text stays valid
    // JSON.
    const QByteArray a = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);   // ["..."]
    return QString::fromUtf8(a.mid(2, a.size() - 4));
}

class Reader {
public:
    // The reader keeps only a reference to the fragment source, which must outlive the call to
    // read.
    Reader(const ReportTemplate::FragmentSource& fragment) : m_fragment(fragment) {}
    // Set from the root's "fonte" before any band is read, so every object inherits it.
    ReportFont defaultFont;

    ReportTemplate read(const QJsonObject& root)
    {
        ReportTemplate t;
        checkKeys(root, {"nome", "pagina", "margens", "fonte", "titulo", "cabecalhoPagina", "secoes", "sumario", "rodapePagina",
                         "sobreposicao", "planilha"},
                  "modelo");
        t.name = root.value("nome").toString();
        if (root.contains("pagina")) {
            // Sheets narrower or shorter than A4 (the tag makers' forms); bounded so a typo cannot ask the printer
            // or the PDF for a page of metres.
            const QJsonArray p = root.value("pagina").toArray();
            // A value that is not a number reads as 0 and so fails the lower bound.
            if (p.size() != 2 || p[0].toDouble() < 50 || p[1].toDouble() < 50 || p[0].toDouble() > 1000 ||
                p[1].toDouble() > 1000)
                fail(t.name, "\"pagina\" são dois números entre 50 e 1000: largura e altura em milímetros");
            t.pageSize = QSizeF(p[0].toDouble(), p[1].toDouble());
        }
        if (root.contains("margens")) {
            const QJsonArray m = root.value("margens").toArray();
            if (m.size() != 4)
                fail(t.name, "\"margens\" são quatro números: esquerda, topo, direita, base");
            // These entries are not range-checked. One that is not a number reads as 0.
            t.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
        }
        defaultFont = font(root.value("fonte"), ReportFont{}, t.name);
        t.title = bands(root.value("titulo"), t.name + "/titulo");
        t.pageHeader = bands(root.value("cabecalhoPagina"), t.name + "/cabecalhoPagina");
        t.summary = bands(root.value("sumario"), t.name + "/sumario");
        t.pageFooter = bands(root.value("rodapePagina"), t.name + "/rodapePagina");
        t.overlay = bands(root.value("sobreposicao"), t.name + "/sobreposicao");
        // Without "secoes" the template has no sections.
        for (const QJsonValue& s : root.value("secoes").toArray())
            t.sections << section(s.toObject(), t.name + "/secoes");
        if (root.contains("planilha")) {
            const QJsonObject p = root.value("planilha").toObject();
            checkKeys(p, {"dados", "colunas"}, t.name + "/planilha");
            ReportSheet sheet;
            sheet.dataset = p.value("dados").toString();
            for (const QJsonValue& c : p.value("colunas").toArray()) {
                const QJsonArray pair = c.toArray();
                // Each column is a two-element array: the field name, then the column title.
                if (pair.size() != 2)
                    fail(t.name + "/planilha", "cada coluna é [campo, título]");
                sheet.fields << pair[0].toString();
                sheet.titles << pair[1].toString();
            }
            t.sheet = sheet;
        }
        return t;
    }

private:
    const ReportTemplate::FragmentSource& m_fragment;
    int m_depth = 0;

    QList<ReportBand> bands(const QJsonValue& v, const QString& where)
    {
        QList<ReportBand> r;
        for (const QJsonValue& b : v.toArray())
            r << band(b.toObject(), where);
        return r;
    }

    ReportBand band(const QJsonObject& o, const QString& where)
    {
        checkKeys(o, {"nome", "altura", "oculta", "objetos"}, where);
        ReportBand b;
        b.name = o.value("nome").toString();
        b.height = number(o, "altura", 0, where);
        b.hidden = o.value("oculta").toBool(false);
        const QString here = where + (b.name.isEmpty() ? QString() : "/" + b.name);
        // Band objects start at the band's origin. Only blocks add an offset.
        objects(o.value("objetos").toArray(), QPointF(), b.objects, here);
        return b;
    }

    ReportSection section(const QJsonObject& o, const QString& where)
    {
        checkKeys(o, {"dados", "cabecalho", "repetirCabecalho", "detalhe", "colunas", "linhasPorPagina", "agruparPor",
                      "paginaPorGrupo", "cabecalhoGrupo", "rodapeGrupo", "rodape"},
                  where);
        ReportSection s;
        s.dataset = o.value("dados").toString();
        if (s.dataset.isEmpty())
            fail(where, "uma seção precisa de \"dados\"");
        const QString here = where + "/" + s.dataset;
        // An absent key gives no band, and a present one is read with the section's path.
        auto optionalBand = [&](const char* key) -> std::optional<ReportBand> {
            if (!o.contains(key))
                return std::nullopt;
            return band(o.value(key).toObject(), here);
        };
        s.header = optionalBand("cabecalho");
        // When absent, the section header repeats on every page.
        s.repeatHeader = o.value("repetirCabecalho").toBool(true);
        // An absent "detalhe" reads as an empty object, and so as a band of height 0 with no
        // objects.
        s.detail = band(o.value("detalhe").toObject(), here + "/detalhe");
        s.columns = o.value("colunas").toInt(1);
        // A number, or an expression whose value each record gives (the lines per page of the request's maker).
        const QJsonValue linhas = o.value("linhasPorPagina");
        // A string is kept as an expression and a number is truncated to an int. Absent gives 0,
        // and any other JSON type fails.
        if (linhas.isString())
            s.maxRowsPerPageFrom = linhas.toString();
        else if (!linhas.isUndefined() && !linhas.isDouble())
            fail(here, "\"linhasPorPagina\" é um número ou uma expressão");
        else
            s.maxRowsPerPage = linhas.toInt(0);
        s.groupBy = o.value("agruparPor").toString();
        s.pagePerGroup = o.value("paginaPorGrupo").toBool(false);
        if (s.pagePerGroup && s.groupBy.isEmpty())
            fail(here, "\"paginaPorGrupo\" precisa de \"agruparPor\"");
        s.groupHeader = optionalBand("cabecalhoGrupo");
        s.groupFooter = optionalBand("rodapeGrupo");
        s.footer = optionalBand("rodape");
        // Checked after all the bands are read, so such an error is only reported once the bands
        // themselves read without error.
        if (s.columns < 1 || s.maxRowsPerPage < 0)
            fail(here, "\"colunas\" deve ser ao menos 1 e \"linhasPorPagina\" não pode ser negativo");
        return s;
    }

    void objects(const QJsonArray& list, QPointF offset, QList<ReportObject>& out, const QString& where)
    {
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            // Only "bloco" is handled apart. Every other "tipo", including unknown ones, goes to
            // object(), which checks it.
            if (o.value("tipo").toString() == "bloco")
                block(o, offset, out, where);
            else
                out << object(o, offset, where);
        }
    }

    // A shared block: its objects placed at (x, y) of the band, "{name}" in its text replaced by parameters.
    void block(const QJsonObject& o, QPointF offset, QList<ReportObject>& out, const QString& where)
    {
        checkKeys(o, {"tipo", "bloco", "x", "y", "parametros"}, where);
        const QString name = o.value("bloco").toString();
        if (!m_fragment)
            fail(where, QStringLiteral("bloco \"%1\" sem origem de blocos").arg(name));
        if (m_depth >= kMaxBlockDepth)
            fail(where, QStringLiteral("blocos encaixados demais em \"%1\"").arg(name));
        // With load(), a missing block file throws ReportError from resource().
        QString text = QString::fromUtf8(m_fragment(name));
        const QJsonObject params = o.value("parametros").toObject();
        for (auto it = params.begin(); it != params.end(); ++it)
            text.replace("{" + it.key() + "}", jsonEscaped(it.value().toString()));
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
        if (!doc.isObject())
            fail(where + "/" + name, err.errorString());
        checkKeys(doc.object(), {"objetos"}, where + "/" + name);
        // The depth counts only blocks that are being expanded, so sibling blocks do not add up.
        ++m_depth;
        objects(doc.object().value("objetos").toArray(),
                offset + QPointF(number(o, "x", 0, where), number(o, "y", 0, where)), out, where + "/" + name);
        --m_depth;
    }

    ReportObject object(const QJsonObject& o, QPointF offset, const QString& where)
    {
        static const QHash<QString, ReportObjectKind> kinds = {{"texto", ReportObjectKind::Text},
                                                               {"linha", ReportObjectKind::Line},
                                                               {"moldura", ReportObjectKind::Frame},
                                                               {"imagem", ReportObjectKind::Picture},
                                                               {"codigoBarras", ReportObjectKind::Barcode}};
        checkKeys(o, {"tipo", "nome", "x", "y", "largura", "altura", "texto", "dados", "fonte", "cor", "fundo",
                      "alinhamento", "vertical", "moldura", "espessura", "quebrarLinhas", "expandir", "oculto", "formato",
                      "rotacao", "reduzirFonte"},
                  where);
        // A missing "tipo" means a text object.
        const QString kind = o.value("tipo").toString("texto");
        if (!kinds.contains(kind))
            fail(where, QStringLiteral("tipo de objeto \"%1\" desconhecido").arg(kind));
        ReportObject r;
        r.kind = kinds.value(kind);
        r.name = o.value("nome").toString();
        const QString here = where + (r.name.isEmpty() ? QString() : "/" + r.name);
        r.rect = QRectF(offset.x() + number(o, "x", 0, here), offset.y() + number(o, "y", 0, here),
                        number(o, "largura", 0, here), number(o, "altura", 0, here));
        // Text objects take their content from "texto", and the other kinds from "dados".
        r.text = o.value(r.kind == ReportObjectKind::Text ? "texto" : "dados").toString();
        r.font = font(o.value("fonte"), defaultFont, here);
        r.color = color(o, "cor", Qt::black, here);
        r.fill = color(o, "fundo", QColor(), here);
        r.align = alignment(o, here);
        r.frame = frameSides(o, here);
        // Lines default to 0.3 mm and every other kind to 0.2 mm.
        r.frameWidth = number(o, "espessura", r.kind == ReportObjectKind::Line ? 0.3 : 0.2, here);
        r.wordWrap = o.value("quebrarLinhas").toBool(true);
        const QString stretch = o.value("expandir").toString();
        if (stretch == "texto")
            r.stretch = ReportStretch::Text;
        else if (stretch == "banda")
            r.stretch = ReportStretch::Band;
        else if (!stretch.isEmpty())
            fail(here, QStringLiteral("\"expandir\" é \"texto\" ou \"banda\", não \"%1\"").arg(stretch));
        r.hidden = o.value("oculto").toBool(false);
        r.format = o.value("formato").toString();
        if (r.rect.width() < 0 || r.rect.height() < 0)
            fail(here, "largura e altura não podem ser negativas");
        const double rotacao = number(o, "rotacao", 0, here);
        // Only quarter turns that swap width and height are allowed, and 180 is rejected too.
        if (rotacao != 0 && rotacao != 90 && rotacao != 270)
            fail(here, QStringLiteral("\"rotacao\" é 0, 90 ou 270, não %1").arg(rotacao));
        r.rotation = int(rotacao);
        r.shrink = o.value("reduzirFonte").toBool(false);
        // A text that grows with its contents never needs to shrink.
        if (r.shrink && (r.kind != ReportObjectKind::Text || r.stretch == ReportStretch::Text))
            fail(here, "só um texto que não se expande pode ter \"reduzirFonte\"");
        // A turned text keeps its box: growing it would push the objects below by its length.
        if (r.rotation != 0 && (r.kind != ReportObjectKind::Text || r.stretch == ReportStretch::Text))
            fail(here, "só um texto que não se expande pode ter \"rotacao\"");
        return r;
    }
};

QByteArray resource(const QString& path)
{
    // Resources must be registered before QFile can see the ":/" paths.
    registerResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("O modelo de relatório \"%1\" não foi encontrado.").arg(path));
    return f.readAll();
}

} // namespace

// Text that is not a JSON object fails with the parser's message under the location "JSON".
ReportTemplate ReportTemplate::fromJson(const QByteArray& json, const FragmentSource& fragment)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (!doc.isObject())
        fail(QStringLiteral("JSON"), err.errorString());
    Reader reader(fragment);
    return reader.read(doc.object());
}

ReportTemplate ReportTemplate::load(const QString& name)
{
    // Templates are read from ":/relatorios/<name>.json" and their blocks from
    // ":/relatorios/blocos/<name>.json".
    return fromJson(resource(QStringLiteral(":/relatorios/%1.json").arg(name)), [](const QString& block) {
        return resource(QStringLiteral(":/relatorios/blocos/%1.json").arg(block));
    });
}
