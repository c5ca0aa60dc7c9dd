// The text lists from outside (the collection's list import, the animal search's and the treatment's number
// files): any bytes, in any encoding the reader recognises, become lines within the limits or a refusal with a
// message; each line is a number of one kind, with its digits, read from the line's first field (as a spreadsheet
// or a CSV export writes it), or refused (by the collection's list import with a verdict that fits its column); a
// weight read from it stays bounded. Read as a CSV file, the same lines make a sheet of bounded size, or none.
#include "FuzzSupport.h"
#include "collection/search/ListaColeta.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/TextoLista.h"
#include "registers/animals/ListaNumeros.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TextoLista::Limites limites;
    limites.bytes = 64 * 1024;
    limites.linhas = 2000;
    limites.caracteresPorLinha = 200;
    try {
        const QStringList linhas = TextoLista::linhas(bytes, QStringLiteral("fuzz.txt"), limites);
        if (linhas.size() > limites.linhas)
            __builtin_trap();
        // The same lines as a CSV file: a sheet only under a header naming a number column, within its bounds.
        if (const std::optional<SpreadsheetTable> csv = ListaColeta::tabelaCsv(linhas)) {
            if (csv->rowCount() > linhas.size() || csv->columnCount() > ListaColeta::kColunasCsv ||
                ListaColeta::semColunas(*csv) != QString())
                __builtin_trap();
            for (int r = 0; r < csv->rowCount(); ++r)
                for (int c = 0; c < csv->columnCount(); ++c)
                    if (csv->text(r, c).size() > ListaColeta::kTamanhoCelulaCsv)
                        __builtin_trap();
        }
        for (const QString& l : linhas) {
            if (l.size() > limites.caracteresPorLinha)
                __builtin_trap();
            const ListaNumeros::LinhaLida lida = ListaNumeros::lerLinha(l);
            using T = ListaNumeros::Tipo;
            const qsizetype n = lida.digitos.size();
            const bool numero = lida.tipo != T::Vazia && lida.tipo != T::Recusada;
            // A number's digits are all its field holds besides its separators; a refused line gives none.
            if (numero != (n > 0) || n > 15 || ((lida.tipo == T::Sisbov || lida.tipo == T::Chip) != (n == 15)) ||
                (lida.tipo == T::Manejo) != (n == 6))
                __builtin_trap();
            for (QChar ch : lida.digitos)
                if (ch < u'0' || ch > u'9')
                    __builtin_trap();
            const QString campo = ListaNumeros::primeiroCampo(l);
            const QString t = l.trimmed();
            if (campo.size() > t.size() || (numero && RotinasSisbov::SoNumeros(campo) != lida.digitos))
                __builtin_trap();
            if (numero && n < 15 && campo != lida.digitos)
                __builtin_trap();
            // The field is where the line begins, quoted or not; a line with a zero byte is never a number.
            if (numero && !t.startsWith(campo) && !t.startsWith(u'"'))
                __builtin_trap();
            if (numero && l.contains(QChar(u'\0')))
                __builtin_trap();
            // A comma right between the field's digits and more digits is a decimal or thousands mark: only a whole
            // number may stand before it.
            if (numero && n < 15 && !t.startsWith(u'"')) {
                const QString resto = t.mid(campo.size());
                if (resto.size() >= 2 && resto.at(0) == u',' && resto.at(1) >= u'0' && resto.at(1) <= u'9')
                    __builtin_trap();
            }
            // A line is blank only when it holds nothing but blanks, separators of fields and quotes.
            bool soBrancos = true;
            for (QChar ch : l)
                if (!ch.isSpace() && ch != u';' && ch != u',' && ch != u'"')
                    soBrancos = false;
            if ((lida.tipo == T::Vazia) != soBrancos)
                __builtin_trap();
            // The collection's list import: a number only where the shared rule found one, never a part shorter
            // than five digits; a refused line gets a verdict that fits its column, and no digits.
            const ListaColeta::LinhaLida coleta = ListaColeta::lerLinha(l);
            if (coleta.tipo == T::Recusada) {
                if (!coleta.digitos.isEmpty() || coleta.recusa.isEmpty() ||
                    coleta.recusa.size() > ListaColeta::kTamanhoVeredito || coleta.recusa.contains(u'\n') ||
                    coleta.recusa.contains(u'\r'))
                    __builtin_trap();
            } else if (coleta.tipo != lida.tipo || coleta.digitos != lida.digitos || !coleta.recusa.isEmpty() ||
                       (coleta.tipo == T::Parte && coleta.digitos.size() < 5)) {
                __builtin_trap();
            }
            if ((coleta.tipo == T::Vazia) != soBrancos)
                __builtin_trap();
            // A sheet cell's number is the cell's digits, all of them, or nothing: a cell has no fields.
            const QString celula = ListaColeta::numeroDaCelula(l);
            if (!celula.isEmpty() && celula != RotinasSisbov::SoNumeros(l))
                __builtin_trap();
            const ListaNumeros::LinhaLida valor = ListaNumeros::lerValor(l);
            if (!valor.digitos.isEmpty() && celula != valor.digitos)
                __builtin_trap();
            const int peso = ListaColeta::pesoDaCelula(l);
            if (peso < -1 || peso >= 100000)
                __builtin_trap();
        }
    } catch (const DbError&) {
        // Refused with a message: what a file beyond the limits should get.
    }
    return 0;
}
