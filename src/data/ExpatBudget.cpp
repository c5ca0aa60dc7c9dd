#include "ExpatBudget.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Whether the document is in UTF-8: no UTF-16 or UTF-32 byte order or zero bytes at its start, and an XML
// declaration, if any, that names UTF-8 or ASCII or no encoding at all.
bool isUtf8(const QByteArray& xml)
{
    if (xml.startsWith("\xEF\xBB\xBF"))
        return true;
    if (xml.size() >= 2 && (xml[0] == '\0' || xml[1] == '\0' || xml.startsWith("\xFE\xFF") || xml.startsWith("\xFF\xFE")))
        return false;
    if (!xml.startsWith("<?xml"))
        return true;
    QByteArray declaration = xml.left(1024);
    declaration.truncate(std::max<qsizetype>(0, declaration.indexOf("?>")));
    const qsizetype encoding = declaration.indexOf("encoding");
    qsizetype i = encoding < 0 ? -1 : declaration.indexOf('=', encoding);
    if (i < 0)
        return true;
    for (++i; i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '\t' || declaration[i] == '\r' ||
                                         declaration[i] == '\n');
         ++i) {
    }
    if (i >= declaration.size() || (declaration[i] != '\'' && declaration[i] != '"'))
        return true;   // not a declaration expat reads either
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    const QByteArray name = declaration.mid(i + 1, close < 0 ? -1 : close - i - 1).trimmed().toLower();
    return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
}

} // namespace

XmlShape XmlShape::of(const QByteArray& xml)
{
    XmlShape s;
    const char* const begin = xml.constData();
    const char* const end = begin + xml.size();
    const char* p = begin;
    while (p < end) {
        ++s.tags;
        const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        const char* const stop = lt ? lt : end;
        s.longestStretch = std::max(s.longestStretch, qsizetype(stop - p));
        // The quoted values of the tag that begins here, up to its '>' (a value holds no '<').
        qsizetype values = 0;
        for (const char* q = p; q < stop;) {
            while (q < stop && *q != '\'' && *q != '"' && *q != '>')
                ++q;
            if (q == stop || *q == '>')
                break;
            const char* close = static_cast<const char*>(std::memchr(q + 1, *q, size_t(stop - q - 1)));
            const qsizetype n = qsizetype((close ? close : stop) - q - 1);
            values += n;
            if (n > s.longestValue) {
                s.longestValue = n;
                s.longestValueAt = qsizetype(q + 1 - begin);
            }
            q = close ? close + 1 : stop;
        }
        s.mostValueBytes = std::max(s.mostValueBytes, values);
        p = lt ? lt + 1 : end;
    }
    s.utf8BytesPerByte = isUtf8(xml) ? 1 : 3;
    return s;
}

ExpatBudget ExpatBudget::forShape(const XmlShape& shape, size_t slice)
{
    const size_t input = size_t(shape.longestStretch) + 1 + kContext + slice;
    const size_t values = size_t(shape.mostValueBytes) * size_t(shape.utf8BytesPerByte) + 1;
    return ExpatBudget(kRoom + 3 * input + 4 * values);
}

const XML_Memory_Handling_Suite* ExpatBudget::suite()
{
    static const XML_Memory_Handling_Suite s{&ExpatBudget::allocate, &ExpatBudget::reallocate, &ExpatBudget::release};
    return &s;
}

thread_local ExpatBudget* ExpatBudget::current = nullptr;

bool ExpatBudget::take(size_t n)
{
    if (n > m_limit - m_held) {
        m_exceeded = true;
        return false;
    }
    m_held += n;
    return true;
}

void* ExpatBudget::allocate(size_t n)
{
    ExpatBudget* b = current;
    if (!b || n > std::numeric_limits<size_t>::max() - sizeof(Header) || !b->take(n))
        return nullptr;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + n));
    if (!h) {
        b->m_held -= n;
        return nullptr;
    }
    *h = Header{n, b};
    return h + 1;
}

void ExpatBudget::release(void* p)
{
    if (!p)
        return;
    Header* h = static_cast<Header*>(p) - 1;
    h->owner->m_held -= h->size;
    std::free(h);
}

void* ExpatBudget::reallocate(void* p, size_t n)
{
    if (!p)
        return allocate(n);
    Header* h = static_cast<Header*>(p) - 1;
    ExpatBudget* b = h->owner;
    const size_t old = h->size;
    if (n > old && (n - old > std::numeric_limits<size_t>::max() - sizeof(Header) - old || !b->take(n - old)))
        return nullptr;
    auto* moved = static_cast<Header*>(std::realloc(h, sizeof(Header) + n));
    if (!moved) {
        if (n > old)
            b->m_held -= n - old;
        return nullptr;
    }
    if (n < old)
        b->m_held -= old - n;
    moved->size = n;
    return moved + 1;
}
