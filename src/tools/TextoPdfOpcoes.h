#pragma once
// The text of one PDF page in the layouts "Conversor PDF para TXT" offers, by the number of its "Tipo":
//   0 the page as it looks (columns where they stand), 1 the text in poppler's reading flow,
//   2 one CSV row per word with every attribute known, 3 one CSV row per run of words in one font,
//   4 one CSV row per word, 5 one CSV row per character, 6 as 4 with each word's box drawn tight around
//   its characters, 7 the lines in reading layout (as the registry's documents are read),
//   8 the text in the order the document draws it.
// The CSV rows of 3 to 6 hold: font name, text colour, font size, the four corners of the box (X1,Y1 top
// left, then clockwise), text. Positions are points from the top left corner of the page. The text colour
// is not known to the PDF reader and stays empty.
#include <QString>
#include <QStringList>

class PdfText;

namespace TextoPdfOpcoes {

constexpr int kOpcoes = 9;

// The items of the "Tipo" list, whose index is the option.
const QStringList& itens();

// The page's text (page from 0) with the option; empty for an option outside 0 to 8.
QString pagina(const PdfText& pdf, int indice, int opcao);

} // namespace TextoPdfOpcoes
