/*
 * Writes SOAP 1.1 request envelopes and reads replies into a flat element tree. Leitor::ler makes
 * one pass over the reply and appends each element to the tree's vector in document order. So
 * index 0 is the root and a parent always comes before its children, while ids go into a lookup
 * that href references are resolved through. ler then requires an Envelope root and a Body child,
 * and copies the code, string and detail text of a Fault found in the Body. Arvore's queries
 * return -1 for "none" and accept -1, so lookups chain without checks between them.
 */
#include "SoapMessage.h"
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SoapMessage {

namespace {

const char* const kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kXsd = "http://www.w3.org/2001/XMLSchema";
const char* const kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// Characters XML 1.0 cannot carry at all are left out of what is sent.
QString textoXml(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u != 0xFFFE && u != 0xFFFF))
            r.append(c);
    }
    return r;
}

} // namespace

QByteArray envelope(const QString& operacao, const QString& ns, const QList<QPair<QString, QString>>& argumentos)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kEnvelopeNs, "soapenv");
    w.writeNamespace(kXsd, "xsd");
    w.writeNamespace(kXsi, "xsi");
    w.writeStartElement(kEnvelopeNs, "Envelope");
    w.writeStartElement(kEnvelopeNs, "Body");
    // Declared on Body, so the operation element is written with the ns1 prefix while the envelope
    // keeps only soapenv, xsd and xsi.
    w.writeNamespace(ns, "ns1");
    w.writeStartElement(ns, operacao);
    for (const auto& [nome, valor] : argumentos) {
        // Argument elements are unqualified, and each is typed xsd:string through the xsi prefix
        // declared on the envelope.
        w.writeStartElement(nome);
        w.writeAttribute(kXsi, "type", "xsd:string");
        w.writeCharacters(textoXml(valor));
        w.writeEndElement();
    }
    // Closes the operation, Body and Envelope, in that order.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

int Arvore::resolver(int i) const
{
    // A reference chain longer than a few steps (or a loop) is not followed.
    for (int passos = 0; passos <= 8; ++passos) {
        if (i < 0)
            return -1;
        const QString& h = m_elementos[size_t(i)].href;
        if (h.isEmpty())
            return i;
        const auto it = m_porId.constFind(h);
        // An href naming an id that no element carries gives -1, not the element that refers.
        if (it == m_porId.constEnd())
            return -1;
        i = it.value();
    }
    // Reached when nine elements in a row all carry href, so more than eight hops, or a loop such
    // as an element pointing to its own id.
    return -1;
}

std::vector<int> Arvore::filhos(int i) const
{
    std::vector<int> r;
    if (i < 0)
        return r;
    // Children whose reference cannot be resolved are left out, so the result may be shorter than
    // the child list.
    for (int f : m_elementos[size_t(i)].filhos) {
        const int alvo = resolver(f);
        if (alvo >= 0)
            r.push_back(alvo);
    }
    return r;
}

int Arvore::filho(int i, const QString& nome) const
{
    if (i < 0)
        return -1;
    // The name tested is the child's own, not its target's: <item href="#a"/> matches "item" and
    // yields the element with id "a". Only the first child of that name is tried; if it does not
    // resolve, later siblings are not.
    for (int f : m_elementos[size_t(i)].filhos)
        if (m_elementos[size_t(f)].nome == nome)
            return resolver(f);
    return -1;
}

QString Arvore::textoFilho(int i, const QString& nome) const
{
    const int f = filho(i, nome);
    // A nil child reads as empty, the same as a missing one.
    if (f < 0 || m_elementos[size_t(f)].nulo)
        return {};
    return m_elementos[size_t(f)].texto;
}

int Arvore::procurar(int i, const QString& nome) const
{
    if (i < 0)
        return -1;
    // Iterative, so a deep tree cannot exhaust the stack (the reader bounds the depth anyway).
    std::vector<int> pilha{i};
    while (!pilha.empty()) {
        const int e = pilha.back();
        pilha.pop_back();
        // Matches elements as written: href references are not followed here.
        if (m_elementos[size_t(e)].nome == nome)
            return e;
        const auto& fs = m_elementos[size_t(e)].filhos;
        // Children are pushed last-first so the first child is popped next, giving document
        // pre-order.
        for (auto it = fs.rbegin(); it != fs.rend(); ++it)
            pilha.push_back(*it);
    }
    return -1;
}

// Fills Arvore's private vectors as its friend. Returns an empty string on success, otherwise the
// reason, and may leave the tree partly filled, which ler clears.
struct Leitor {
    static QString ler(const QByteArray& xml, const Limites& lim, Arvore& a)
    {
        // Checked before any parsing, so an oversized reply costs nothing to refuse.
        if (xml.size() > lim.bytes)
            return QString("A resposta passou do tamanho máximo aceito (%1 bytes).").arg(lim.bytes);
        if (xml.trimmed().isEmpty())
            return QString("A resposta veio vazia.");
        QXmlStreamReader r(xml);
        std::vector<int> abertos;
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::DTD:
                // SOAP forbids document type declarations; refusing them also refuses entity expansion.
                return QString("A resposta traz uma declaração de tipo de documento (DTD), que não é aceita.");
            case QXmlStreamReader::EntityReference:
                return QString("A resposta traz uma referência de entidade desconhecida.");
            case QXmlStreamReader::StartElement: {
                // With the default of 32, thirty-two nested levels are accepted and the
                // thirty-third is refused.
                if (int(abertos.size()) >= lim.profundidade)
                    return QString("A resposta tem elementos aninhados demais (mais de %1 níveis).")
                        .arg(lim.profundidade);
                if (int(a.m_elementos.size()) >= lim.elementos)
                    return QString("A resposta tem elementos demais (mais de %1).").arg(lim.elementos);
                Elemento e;
                e.nome = r.name().toString();
                const QXmlStreamAttributes at = r.attributes();
                for (const QXmlStreamAttribute& x : at) {
                    const QStringView n = x.name();
                    // Attributes match by local name in any namespace, so soapenc:id or a nil
                    // attribute with any prefix count too.
                    if (n == u"id")
                        e.id = x.value().toString();
                    else if (n == u"href" && x.value().startsWith(u'#'))
                        e.href = x.value().mid(1).toString();
                    else if (n == u"nil" && (x.value() == u"true" || x.value() == u"1"))
                        e.nulo = true;
                }
                const int idx = int(a.m_elementos.size());
                // With a duplicate id, the first element carrying it stays the target.
                if (!e.id.isEmpty() && !a.m_porId.contains(e.id))
                    a.m_porId.insert(e.id, idx);
                a.m_elementos.push_back(std::move(e));
                if (!abertos.empty())
                    a.m_elementos[size_t(abertos.back())].filhos.push_back(idx);
                else if (idx != 0)
                    return QString("A resposta não é um documento XML válido.");
                abertos.push_back(idx);
                break;
            }
            case QXmlStreamReader::EndElement:
                if (!abertos.empty()) {
                    Elemento& e = a.m_elementos[size_t(abertos.back())];
                    // Trimmed only when the element closes, so the per-element text limit counts
                    // the untrimmed characters.
                    e.texto = e.texto.trimmed();
                    abertos.pop_back();
                }
                break;
            case QXmlStreamReader::Characters:
                if (!abertos.empty()) {
                    Elemento& e = a.m_elementos[size_t(abertos.back())];
                    // Character data may arrive in several events, and CDATA among them; the limit
                    // applies to their running total.
                    if (e.texto.size() + r.text().size() > lim.texto)
                        return QString("A resposta traz um texto longo demais no elemento \"%1\".").arg(e.nome);
                    e.texto += r.text();
                }
                break;
            default: break;
            }
        }
        // Covers input that stops mid-document as well as markup the reader rejects.
        if (r.hasError())
            return QString("A resposta não é um documento XML válido (%1, linha %2).")
                .arg(r.errorString())
                .arg(r.lineNumber());
        if (a.m_elementos.empty())
            return QString("A resposta veio vazia.");
        return {};
    }
};

namespace {

// Text of an element and of everything under it, cut at `max` characters (the detail of a fault).
QString textoTodo(const Arvore& a, int i, qsizetype max)
{
    QString r;
    std::vector<int> pilha{i};
    // Stops gathering once `max` characters are held; left() then cuts the last text. References
    // are not followed. <detail><a>x</a><b>y</b></detail> gives "x y".
    while (!pilha.empty() && r.size() < max) {
        const int e = pilha.back();
        pilha.pop_back();
        const Elemento& el = a.at(e);
        if (!el.texto.isEmpty())
            r += (r.isEmpty() ? QString() : QStringLiteral(" ")) + el.texto;
        for (auto it = el.filhos.rbegin(); it != el.filhos.rend(); ++it)
            pilha.push_back(*it);
    }
    return r.left(max);
}

} // namespace

Resposta ler(const QByteArray& xml, const Limites& limites)
{
    Resposta r;
    r.erro = Leitor::ler(xml, limites, r.arvore);
    if (!r.erro.isEmpty()) {
        // A failed reply carries no partial tree; corpo stays -1.
        r.arvore = {};
        return r;
    }
    const Arvore& a = r.arvore;
    // Element 0 exists here, since the reader fails on a reply without elements. Only the local
    // name is compared, so any prefix is accepted.
    if (a.at(0).nome != u"Envelope") {
        r.erro = QString("A resposta não é uma mensagem SOAP.");
        return r;
    }
    r.corpo = a.filho(0, QStringLiteral("Body"));
    if (r.corpo < 0) {
        r.erro = QString("A resposta não traz o corpo da mensagem SOAP.");
        return r;
    }
    // A Body holding a Fault is still a reply that was read; the fault is reported alongside.
    r.lida = true;
    // Only a direct child of Body counts as the fault.
    const int falha = a.filho(r.corpo, QStringLiteral("Fault"));
    if (falha >= 0) {
        r.falhaSoap = true;
        r.faultcode = a.textoFilho(falha, QStringLiteral("faultcode"));
        r.faultstring = a.textoFilho(falha, QStringLiteral("faultstring"));
        const int det = a.filho(falha, QStringLiteral("detail"));
        if (det >= 0)
            r.detalhe = textoTodo(a, det, 4000);
    }
    return r;
}

} // namespace SoapMessage
