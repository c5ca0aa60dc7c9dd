#pragma once
// What the XML parser (expat) may hold while the rowset reader reads one document.
//
// Expat keeps every distinct element, attribute and prefix name it meets until the document ends, about a hundred
// bytes each: a file of millions of names would take gigabytes for a table of a few columns. So the allocations of
// one parser are counted and refused past a budget, and the file is refused with them. The budget is what a table
// file of the document's shape really makes expat hold, and a few MB for the names a table has:
//
// - The input buffer. Expat keeps the unparsed rest of what it was given (at most the tag being read, which lies
//   between two '<'), up to 1 KiB before it, and the slice being added. When that does not fit, it doubles the
//   buffer's free space until it does, so the new buffer is under twice that need; the old one is freed only after
//   the copy, so while it grows it holds under three times the need.
// - The values. The values of a tag are copied, converted to UTF-8, into string blocks that double from 1 KiB, each
//   under twice the string it holds; the blocks are kept for the tags that follow, and a longer value may take a
//   new block beside them. Measured over documents of one to eight rows of one to four values of up to 16 MiB,
//   wherever the slices cut them, expat never held more than twice the input buffer's need and 3.1 times the most
//   value bytes of one tag: the values are counted 4 times. A value of 4 MiB so takes it 16 MiB (8 MiB of blocks,
//   8 MiB of buffer), one of 8 to 10 MiB 32 MiB, one of 16 MiB 64 MiB: the need steps at powers of two.
#include <QByteArray>
#include <cstddef>
#include <expat.h>

// The shape of a document, as far as expat's memory depends on it; measured in one pass before parsing.
struct XmlShape {
    qint64 tags = 0;                 // '<' in the document
    qsizetype longestStretch = 0;    // the most bytes between two '<' (a tag, its values, the text after it)
    qsizetype mostValueBytes = 0;    // the most bytes of quoted values in one tag
    qsizetype longestValue = 0;      // the longest quoted value
    qsizetype longestValueAt = 0;    // where it begins
    int utf8BytesPerByte = 1;        // 1 for UTF-8; 3 for another encoding (Windows-1252's "€" takes 3 in UTF-8)

    static XmlShape of(const QByteArray& xml);
};

class ExpatBudget {
public:
    static constexpr size_t kRoom = size_t(4) * 1024 * 1024;   // the names, tables and buffers of a table file
    static constexpr size_t kContext = 1024;                   // what expat keeps before the unparsed input

    explicit ExpatBudget(size_t limit) : m_limit(limit) {}
    // The budget of a document of this shape, fed to the parser in slices of `slice` bytes.
    static ExpatBudget forShape(const XmlShape& shape, size_t slice);

    size_t limit() const { return m_limit; }
    bool exceeded() const { return m_exceeded; }

    // The parser of the reader running on this thread allocates through the budget set here.
    class Scope {
    public:
        explicit Scope(ExpatBudget* b) : m_previous(current) { current = b; }
        ~Scope() { current = m_previous; }

    private:
        ExpatBudget* m_previous;
    };

    static const XML_Memory_Handling_Suite* suite();

private:
    // Each block carries its size and its budget in front of it (16 bytes keep the alignment malloc gives).
    struct alignas(16) Header {
        size_t size;
        ExpatBudget* owner;
    };
    static thread_local ExpatBudget* current;
    size_t m_limit;
    size_t m_held = 0;
    bool m_exceeded = false;

    bool take(size_t n);
    static void* allocate(size_t n);
    static void release(void* p);
    static void* reallocate(void* p, size_t n);
};
