/*
 * Renders one page of a PDF as text in the form picked by an option number from 0 to 8. pagina
 * maps each option either to a PdfText layout or to CSV built here from the page's word boxes: one
 * row per word, per run of words, per character, or every attribute under a header. itens gives
 * the matching labels, indexed by the same number.
 */
#include "TextoPdfOpcoes.h"
#include "core/PdfText.h"

#include <algorithm>

namespace TextoPdfOpcoes {

namespace {

struct Caixa {
    double l, t, r, b;
};

QString numero(double v)
{
    return QString::number(v, 'f', 2);
}

// Every field is quoted, with inner quotes doubled: a"b becomes "a""b".
QString campoCsv(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Corners go top-left, top-right, bottom-right, bottom-left, each as an x,y pair: eight numbers in
// all.
QString cantos(const Caixa& c)
{
    return QStringList{numero(c.l), numero(c.t), numero(c.r), numero(c.t), numero(c.r), numero(c.b), numero(c.l),
                       numero(c.b)}
        .join(QLatin1Char(','));
}

// Twelve fields: font, an empty colour, size, the eight corner numbers and the text.
QString linhaFixa(const QString& fonte, double tamanho, const Caixa& c, const QString& texto)
{
    return QStringList{campoCsv(fonte), QString(), numero(tamanho), cantos(c), campoCsv(texto)}.join(QLatin1Char(','));
}

Caixa caixaDe(const PdfText::Box& b)
{
    return {b.left, b.top, b.right, b.bottom};
}

// The box drawn around the word's characters; the word's own box when it gives none.
Caixa caixaJusta(const PdfText::Box& b)
{
    Caixa c{0, 0, 0, 0};
    bool algum = false;
    for (const PdfText::Box::Glyph& g : b.glyphs) {
        // A glyph is skipped only when it has neither width nor height.
        if (g.right <= g.left && g.bottom <= g.top)
            continue;
        if (!algum)
            c = {g.left, g.top, g.right, g.bottom};
        // The first kept glyph seeds the box, so the min/max starts from a real glyph and not from
        // zero.
        c = {std::min(c.l, g.left), std::min(c.t, g.top), std::max(c.r, g.right), std::max(c.b, g.bottom)};
        algum = true;
    }
    return algum ? c : caixaDe(b);
}

bool mesmaLinha(const Caixa& a, const Caixa& b)
{
    // Boxes share a line when their vertical overlap reaches half the shorter height: tops 10 and
    // 15 with bottoms 20 and 30 overlap by 5, half of 10, so they do.
    const double sobre = std::min(a.b, b.b) - std::max(a.t, b.t);
    return sobre > 0 && sobre >= 0.5 * std::min(a.b - a.t, b.b - b.t);
}

QString porPalavra(const std::vector<PdfText::Box>& caixas, bool justa)
{
    QStringList out;
    for (const PdfText::Box& b : caixas)
        out << linhaFixa(b.font, b.fontSize, justa ? caixaJusta(b) : caixaDe(b), b.text);
    return out.join(QLatin1Char('\n'));
}

// Words one after the other in one font, size and line make one run.
QString porTrecho(const std::vector<PdfText::Box>& caixas)
{
    QStringList out;
    const PdfText::Box* inicio = nullptr;
    Caixa c{0, 0, 0, 0};
    QString texto;
    auto fechar = [&] {
        if (inicio)
            out << linhaFixa(inicio->font, inicio->fontSize, c, texto);
    };
    const PdfText::Box* anterior = nullptr;
    for (const PdfText::Box& b : caixas) {
        const Caixa cb = caixaDe(b);
        // A word joins the run only with the same font, size and rotation, and only when it
        // overlaps the run's box grown so far, not just the previous word.
        if (inicio && b.font == inicio->font && b.fontSize == inicio->fontSize && b.rotation == inicio->rotation &&
            mesmaLinha(c, cb)) {
            if (anterior && anterior->spaceAfter)
                texto += QLatin1Char(' ');
            texto += b.text;
            c = {std::min(c.l, cb.l), std::min(c.t, cb.t), std::max(c.r, cb.r), std::max(c.b, cb.b)};
        } else {
            fechar();
            // Points into the vector, which is not changed during the loop.
            inicio = &b;
            c = cb;
            texto = b.text;
        }
        anterior = &b;
    }
    // The last run is written here; a page without boxes gives no rows.
    fechar();
    return out.join(QLatin1Char('\n'));
}

QString porCaractere(const std::vector<PdfText::Box>& caixas)
{
    QStringList out;
    for (const PdfText::Box& b : caixas) {
        // Code points rather than UTF-16 units, so a surrogate pair is one letter; the i-th code
        // point takes the i-th glyph box, or the word's box when the glyphs run out.
        const QList<uint> letras = b.text.toUcs4();
        for (qsizetype i = 0; i < letras.size(); ++i) {
            const char32_t u = letras.at(i);
            const QString letra = QString::fromUcs4(&u, 1);
            const Caixa g = size_t(i) < b.glyphs.size()
                ? Caixa{b.glyphs[size_t(i)].left, b.glyphs[size_t(i)].top, b.glyphs[size_t(i)].right,
                        b.glyphs[size_t(i)].bottom}
                : caixaDe(b);
            out << linhaFixa(b.font, b.fontSize, g, letra);
        }
    }
    return out.join(QLatin1Char('\n'));
}

QString completo(const std::vector<PdfText::Box>& caixas)
{
    QStringList out{QStringLiteral("Fonte,Cor,Tamanho,Rotacao,Espaco Depois,X1,Y1,X2,Y2,X3,Y3,X4,Y4,Texto")};
    // Rotation is held in quarter turns and written in degrees; Espaco Depois is S or N.
    for (const PdfText::Box& b : caixas)
        out << QStringList{campoCsv(b.font), QString(), numero(b.fontSize), QString::number(b.rotation * 90),
                           b.spaceAfter ? QStringLiteral("S") : QStringLiteral("N"), cantos(caixaDe(b)),
                           campoCsv(b.text)}
                   .join(QLatin1Char(','));
    return out.join(QLatin1Char('\n'));
}

} // namespace

const QStringList& itens()
{
    static const QStringList lista = {
        QStringLiteral("0 = Texto Formato Humano"),
        QStringLiteral("1 = Depreciado, não usar"),
        QStringLiteral("2 = CSV Que inclui atributos, como fonte, cor e posição na página"),
        QStringLiteral("3 = CSV como no 2, porém formato fixo e limitado: Font Name, Text Color, Text Size, X1, Y1, "
                       "X2, Y2, X3, Y3, X4, Y4, Text"),
        QStringLiteral("4 = Igual o 3, Mas com palavras individuais retornadas"),
        QStringLiteral("5 = Igual o 3, Mas com detalhes nos carateres"),
        QStringLiteral("6 = Igual o 4 mas com limitação de largura no caracter"),
        QStringLiteral("7 = Extrai o Texto em Formato humado com maior precição, como no 0"),
        QStringLiteral("8 = Similar ao 0 mas usa um algoritmo de precisão, retorna linhas não formatadas"),
    };
    return lista;
}

// Options outside 0 to 8 give an empty page. Option 1 is labelled deprecated but still returns the
// flow layout.
QString pagina(const PdfText& pdf, int indice, int opcao)
{
    switch (opcao) {
    case 0: return pdf.pageText(indice, PdfText::Layout::Physical);
    case 1: return pdf.pageText(indice, PdfText::Layout::Flow);
    case 2: return completo(pdf.pageBoxes(indice));
    case 3: return porTrecho(pdf.pageBoxes(indice));
    case 4: return porPalavra(pdf.pageBoxes(indice), false);
    case 5: return porCaractere(pdf.pageBoxes(indice));
    case 6: return porPalavra(pdf.pageBoxes(indice), true);
    case 7: return pdf.pageLines(indice).join(QLatin1Char('\n'));
    case 8: return pdf.pageText(indice, PdfText::Layout::Raw);
    default: return QString();
    }
}

} // namespace TextoPdfOpcoes
