/*
 * Turns a digit string into the bars of an Interleaved 2 of 5 symbol using zint's vector output,
 * scaled into a unit box. The input is checked before the encoder runs. Every failure goes through
 * one path that sets the optional error and returns no bars, and a success clears the error.
 */
#include "ReportBarcode.h"
#include <memory>
#include <zint.h>

namespace ReportBarcode {

namespace {
// Far longer than any number printed here; the encoder's own limit is higher.
constexpr int kMaxDigits = 80;

// Lets the unique_ptr free the symbol on every return, the failing ones included.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

QList<QRectF> interleaved2of5(const QString& digits, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QList<QRectF>{};
    };
    if (digits.isEmpty())
        return fail({});
    if (digits.size() > kMaxDigits)
        return fail(QStringLiteral("Número longo demais para o código de barras."));
    for (const QChar c : digits)
        if (c < '0' || c > '9')
            return fail(QStringLiteral("O código de barras aceita só algarismos: \"%1\".").arg(digits));

    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s)
        return fail(QStringLiteral("Sem memória para o código de barras."));
    s->symbology = BARCODE_C25INTER;
    // No printed digits and no quiet zone, so the bars fill the symbol's box from edge to edge.
    s->show_hrt = 0;
    s->whitespace_width = 0;
    const QByteArray data = digits.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                     int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings and still give a symbol.
    if (rc >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0)
        return fail(QStringLiteral("Código de barras recusado: %1").arg(QString::fromLatin1(s->errtxt)));
    const double w = s->vector->width;
    const double h = s->vector->height;
    QList<QRectF> bars;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        bars << QRectF(r->x / w, r->y / h, r->width / w, r->height / h);
    if (error)
        error->clear();
    return bars;
}

} // namespace ReportBarcode
