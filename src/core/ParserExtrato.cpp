#include "core/ParserExtrato.h"

#include "core/PdfText.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QHash>

#include <limits>

using namespace ParserComum;

namespace ParserExtrato {

namespace {

// Page headers and column titles that repeat on every page of the extract.
const QStringList& cabecalhosDescartados()
{
    static const QStringList lista = {
        QStringLiteral("Página"),
        QStringLiteral("MINISTÉRIO"),
        QStringLiteral("SECRETARIA"),
        QStringLiteral("COORDENAÇÃO"),
        QStringLiteral("Extrato de Animais Vivos"),
        QStringLiteral("Contempla: Vivos Não contempla: Mortos/Desligados"),
        QStringLiteral("Contempla:"),
        QStringLiteral("Nº Sisbov Data Nasc. Raça Sexo Data Inclusão Invent."),
        QStringLiteral("Propriedade de Localização"),
        QStringLiteral("Animais Vivos"),
    };
    return lista;
}

const QString kProprietario = QStringLiteral("Proprietário dos Animais (Produtor)");
const QString kPropriedade = QStringLiteral("Propriedade:");
const QString kPropriedadeB = QStringLiteral("Propriedade: ");
const QString kMunicipio = QStringLiteral("Município: ");
const QString kCertificadora = QStringLiteral("Entidade Certificadora: ");
const QString kTotalFemea = QStringLiteral("Total Fêmea: ");
const QString kTotalMacho = QStringLiteral(" Total Macho: ");
const QString kCodPropriedade = QStringLiteral("Cód. Propriedade:");
const QString kCodPropriedadeB = QStringLiteral("Cód. Propriedade: ");
const QString kNirf = QStringLiteral("Nirf / Incra:");
const QString kNirfB = QStringLiteral("Nirf / Incra: ");
const QString kNirfSemDoisPontos = QStringLiteral("Nirf / Incra");
const QString kCpfCnpj = QStringLiteral("CPF/CNPJ:");
const QString kCpfCnpjB = QStringLiteral(" CPF/CNPJ: ");

// 1-based position as the layouts are described; 0 when absent.
int pos(const QString& texto, const QString& parte)
{
    return int(texto.indexOf(parte)) + 1;
}

// The digits of the last word; when the text ends in a blank there is no last word and every digit
// of the text counts.
QString digitosUltimaPalavra(const QString& texto)
{
    const QString w = ultimaPalavra(texto);
    return soNumeros(w.isEmpty() ? texto : w);
}

QString semUltimaPalavra(const QString& texto)
{
    const int i = int(texto.lastIndexOf(u' '));
    return i < 0 ? QString() : texto.left(i).trimmed();
}

QString depoisDe(const QString& texto, const QString& marca)
{
    const int i = int(texto.indexOf(marca));
    return i < 0 ? QString() : texto.mid(i + marca.size());
}

// Characters from index `de` up to (not including) index `ate`; empty when `ate` is not beyond `de`.
QString trecho(const QString& texto, int de, int ate)
{
    return ate <= de ? QString() : texto.mid(de, ate - de);
}

QString nome(const QString& texto)
{
    return texto.trimmed().toUpper();
}

// What a farm line gave; members left null were not read.
struct Fazenda {
    bool lida = false;
    QString nome, nirf, id;
};

// "NAME [Nirf / Incra:] NIRF" with the farm identifier already cut off: the NIRF is the text after
// the label, or without the label the last word when it begins with a digit. Digits inside the
// name ("FAZENDA 3 MARIAS") stay in the name.
void nomeENirf(const QString& s, Fazenda& f)
{
    const int rotulo = int(s.indexOf(kNirf));
    if (rotulo >= 0) {
        f.nome = nome(s.left(rotulo));
        f.nirf = s.mid(rotulo + kNirf.size()).trimmed();
        return;
    }
    const QString w = ultimaPalavra(s);
    if (!w.isEmpty() && w.at(0).isDigit()) {
        f.nirf = w;
        f.nome = nome(semUltimaPalavra(s));
    } else {
        f.nome = nome(s);
    }
}

// The six ways the farm line reaches us, depending on how the page text broke it.
Fazenda lerLinhaPropriedade(const QStringList& linhas, int i)
{
    const QString& l = linhas.at(i);
    const QString n = i + 1 < linhas.size() ? linhas.at(i + 1) : QString();
    Fazenda f;

    if (l == kCodPropriedade && pos(n, kNirf) > 18) {
        // "Cód. Propriedade:" alone, then "Propriedade: NAME Nirf / Incra: NIRF ID".
        if (n.startsWith(kPropriedade) && pos(n, kPropriedade) < pos(n, kNirfSemDoisPontos)) {
            f.lida = true;
            const int k = int(n.indexOf(kNirfSemDoisPontos));
            f.nome = nome(trecho(n, 13, k - 1));
            f.id = digitosUltimaPalavra(n);
            f.nirf = soNumeros(depoisDe(semUltimaPalavra(n), kNirfB));
        }
        return f;
    }
    if (n != kNirf && l.startsWith(kPropriedadeB) && pos(l, kCodPropriedadeB) > 1) {
        // "Propriedade: NAME [Nirf / Incra:] NIRF Cód. Propriedade: ID" on one line.
        f.lida = true;
        f.id = digitosUltimaPalavra(l);
        nomeENirf(textoEntre(l, kPropriedadeB, QStringLiteral(" Cód")), f);
        return f;
    }
    if (!l.startsWith(kPropriedade) || pos(l, kNirfB) <= 1 || n != kCodPropriedade) {
        if (l == kCodPropriedade && n == kNirf) {
            // Both labels alone, then "Propriedade: NAME NIRF ID" two lines ahead.
            f.lida = true;
            const QString n2 = i + 2 < linhas.size() ? linhas.at(i + 2) : QString();
            QString t = n2.contains(kPropriedadeB) ? depoisDe(n2, kPropriedadeB) : n2;
            f.id = digitosUltimaPalavra(t);
            t = semUltimaPalavra(t);
            f.nirf = digitosUltimaPalavra(t);
            t = semUltimaPalavra(t);
            f.nome = nome(t);
        } else if (l.startsWith(kPropriedadeB) && pos(l, kNirfB) > 13 && pos(l, kCodPropriedadeB) > 20) {
            // Everything on one line, the identifier as printed.
            f.lida = true;
            f.id = ultimaPalavra(l);
            const QString ate = l.left(pos(l, QStringLiteral(" Cód. Propriedade:")));
            f.nirf = soNumeros(depoisDe(ate, kNirfB));
            f.nome = nome(ate.left(pos(ate, QStringLiteral(" Nirf / Incra: "))).mid(13));
        } else if (l.startsWith(kPropriedadeB) && !l.contains(kNirfB) && pos(l, kCodPropriedadeB) > 20
                   && n.startsWith(kMunicipio)) {
            // "Propriedade: NAME NIRF Cód. Propriedade: ID" followed by the municipality.
            f.lida = true;
            f.id = digitosUltimaPalavra(l);
            QString t = semUltimaPalavra(l);
            const int rotulo = int(t.indexOf(QStringLiteral(" Cód. Propriedade:")));
            if (rotulo >= 0)
                t.remove(rotulo, 18);
            f.nirf = digitosUltimaPalavra(t);
            t = semUltimaPalavra(t);
            f.nome = nome(t.mid(13));
        }
        return f;
    }
    // "Propriedade: NAME Nirf / Incra: NIRF ID", the label "Cód. Propriedade:" on the next line.
    f.lida = true;
    const int k = int(l.indexOf(kNirfSemDoisPontos));
    f.nome = nome(trecho(l, 13, k - 1));
    f.id = digitosUltimaPalavra(l);
    f.nirf = soNumeros(depoisDe(semUltimaPalavra(l), kNirfB));
    return f;
}

class Leitor {
public:
    Leitor(const QStringList& linhas, const ConsultasExtrato& consultas, ResultadoExtrato& r)
        : m_linhas(linhas), m_consultas(consultas), m_r(r)
    {
    }

    void linha(int i)
    {
        const QString& l = m_linhas.at(i);
        if (l.startsWith(kProprietario) || l.contains(kPropriedade) || l.contains(kMunicipio)
            || l.contains(kCertificadora) || l.contains(kTotalFemea)) {
            cabecalho(i);
            relacao();
        } else {
            animal(l);
        }
    }

private:
    void cabecalho(int i)
    {
        const QString& l = m_linhas.at(i);
        if (l.startsWith(kCertificadora)) {
            m_certificadora = l.mid(kCertificadora.size());
        } else if (l.startsWith(kMunicipio)) {
            m_uf = ultimaPalavra(l);
            const int uf = int(l.indexOf(QStringLiteral("UF: ")));
            m_cidade = uf < 0 ? QString() : nome(trecho(l, 11, uf));
        } else if (l.startsWith(kTotalFemea)) {
            const int macho = int(l.indexOf(kTotalMacho));
            const QString femeas = macho < 0 ? QString() : trecho(l, 13, macho);
            m_pdfFemeas = lerInteiro(femeas);
            m_pdfMachos = lerInteiro(ultimaPalavra(l));
            // Printed totals are the document's word: their sum must still be a count the table can hold.
            const qint64 total = qint64(m_pdfFemeas) + m_pdfMachos;
            if (total > std::numeric_limits<qint32>::max() || total < std::numeric_limits<qint32>::min())
                throw ErroConversao(QStringLiteral("Os totais impressos (%1 fêmeas e %2 machos) não são contagens "
                                                   "válidas.")
                                        .arg(m_pdfFemeas)
                                        .arg(m_pdfMachos));
            m_totaisLidos = true;
            // The totals printed at the end of a producer's animals belong to that relation.
            if (m_atual >= 0)
                gravarTotaisImpressos(m_r.relacoes[size_t(m_atual)]);
        } else if (l.startsWith(kProprietario)) {
            const QString n = i + 1 < m_linhas.size() ? m_linhas.at(i + 1) : QString();
            if (pos(n, kCpfCnpj) > 1) {
                const int k = int(n.indexOf(kCpfCnpjB));
                m_produtorNome = k < 0 ? QString() : nome(trecho(n, 6, k));
                m_produtorCgc = k < 0 ? QString() : n.mid(k + kCpfCnpjB.size()).trimmed();
            }
        } else if (l.contains(kPropriedade)) {
            const Fazenda f = lerLinhaPropriedade(m_linhas, i);
            if (f.lida) {
                m_fazendaNome = f.nome;
                m_nirf = f.nirf;
                m_idSisbov = f.id;
            }
        }
    }

    void gravarTotaisImpressos(RelacaoExtrato& r) const
    {
        r.PDF_FEMEAS = m_pdfFemeas;
        r.PDF_MACHOS = m_pdfMachos;
        r.PDF_TOTAL = m_pdfFemeas + m_pdfMachos;
    }

    void relacao()
    {
        if (m_idSisbov.isEmpty() || m_produtorCgc.isEmpty())
            return;
        const qint32 id = lerInteiro(m_idSisbov);
        const auto chave = qMakePair(id, m_produtorCgc.toCaseFolded());
        const auto achada = m_indice.constFind(chave);
        if (achada != m_indice.constEnd()) {
            m_atual = *achada;
            return;
        }
        RelacaoExtrato r;
        r.CERTIFICADORA = m_certificadora.toUpper();
        r.CIDADE = removerAcentos(m_cidade).toUpper();
        r.PROPRIEDADE_NOME = removerAcentos(m_fazendaNome).toUpper();
        r.PROPRIETARIO_NOME = removerAcentos(m_produtorNome).toUpper();
        r.UF = m_uf;
        r.PROPRIEDADE_NIRF = m_nirf;
        r.PROPRIEDADE_IDSISBOV = id;
        r.PROPRIETARIO_CGC = m_produtorCgc;
        std::optional<QString> inscricao;
        if (m_consultas.inscricaoCadastrada)
            inscricao = m_consultas.inscricaoCadastrada(id, m_produtorCgc);
        if (!inscricao && m_consultas.inscricaoListaAptas)
            inscricao = m_consultas.inscricaoListaAptas(id, m_produtorCgc);
        if (inscricao)
            r.INSCRICAO = *inscricao;
        // Totals printed before the first relation was known go to that relation.
        if (m_r.relacoes.empty() && m_totaisLidos)
            gravarTotaisImpressos(r);
        m_atual = int(m_r.relacoes.size());
        m_indice.insert(chave, m_atual);
        m_r.relacoes.push_back(std::move(r));
    }

    void animal(const QString& l)
    {
        if (!l.startsWith(QStringLiteral("105")) || l.size() < 15 || !l.at(14).isDigit())
            return;
        if (QString(l.at(14)) != digitoSisbov(l.left(15)))
            return;
        if (m_atual < 0)
            throw ErroConversao(QStringLiteral("o animal aparece antes da propriedade e do produtor a que pertence."));

        const int espaco = int(l.indexOf(u' '));
        const QString numero = espaco < 0 ? l : l.left(espaco);
        QString resto = espaco < 0 ? QString() : l.mid(espaco + 1);

        AnimalExtrato a;
        a.NRO_SISBOV = lerInteiro64(numero);
        a.NRO_MANEJO = lerInteiro(numero.mid(8, 6));
        a.DT_NASCIMENTO = lerData(resto.left(10));
        const int depoisNascimento = int(resto.indexOf(u' '));
        resto = depoisNascimento < 0 ? QString() : resto.mid(depoisNascimento + 1);

        int sexo = int(resto.indexOf(QStringLiteral("Macho")));
        if (sexo < 0)
            sexo = int(resto.indexOf(QStringLiteral("Fêmea")));
        if (sexo < 0)
            throw ErroConversao(QStringLiteral("o sexo do animal (\"Macho\" ou \"Fêmea\") não foi encontrado."));
        const QString raca = sexo > 0 ? resto.left(sexo - 1).trimmed() : QString();
        a.RACA = codigoRaca(raca);
        const int fimSexo = int(resto.indexOf(u' ', sexo));
        a.SEXO = fimSexo < 0 ? resto.mid(sexo) : resto.mid(sexo, fimSexo - sexo);
        a.DT_INCLUSAO = lerData(fimSexo < 0 ? QString() : resto.mid(fimSexo + 1, 10));

        RelacaoExtrato& r = m_r.relacoes[size_t(m_atual)];
        a.IDSISBOV = r.PROPRIEDADE_IDSISBOV;
        a.CGC = r.PROPRIETARIO_CGC;
        // Counted on the relation's own row, so a pair that comes back later keeps adding to itself.
        if (a.SEXO == QStringLiteral("Fêmea")) {
            ++r.TOTAL_FEMEAS;
            ++r.TOTAL_ANIMAIS;
        } else if (a.SEXO == QStringLiteral("Macho")) {
            ++r.TOTAL_MACHOS;
            ++r.TOTAL_ANIMAIS;
        }
        m_r.animais.push_back(std::move(a));
    }

    QString codigoRaca(const QString& descricao)
    {
        // An empty description would match the first breed of the list.
        if (descricao.isEmpty() || !m_consultas.racaCodigo)
            return descricao;
        auto it = m_racas.constFind(descricao);
        if (it == m_racas.constEnd())
            it = m_racas.insert(descricao, m_consultas.racaCodigo(descricao));
        return *it;
    }

    const QStringList& m_linhas;
    const ConsultasExtrato& m_consultas;
    ResultadoExtrato& m_r;

    QString m_certificadora, m_cidade, m_uf, m_fazendaNome, m_nirf, m_idSisbov, m_produtorNome, m_produtorCgc;
    qint32 m_pdfFemeas = 0, m_pdfMachos = 0;
    bool m_totaisLidos = false;
    int m_atual = -1;
    QHash<QPair<qint32, QString>, int> m_indice;
    QHash<QString, QString> m_racas;
};

} // namespace

QStringList limparLinhasExtrato(const QStringList& linhasPdf, const Progresso& progresso,
                                const std::atomic<bool>* cancelarConversao, bool* cancelado)
{
    return limparLinhas(linhasPdf, cabecalhosDescartados(), progresso, cancelarConversao, cancelado);
}

namespace {

ResultadoConversao lerTexto(const QString& arquivo, const Progresso& progresso, std::atomic<bool>* cancelarConversao)
{
    if (cancelarConversao)
        cancelarConversao->store(false);
    ResultadoConversao r;
    r.arquivo = arquivo;
    if (!QFileInfo::exists(arquivo)) {
        const QString naPasta = ProgramFolder::file(QFileInfo(arquivo).fileName());
        if (QFileInfo::exists(naPasta))
            r.arquivo = naPasta;
    }
    const PdfText::Document doc = PdfText::read(
        r.arquivo, [&](int maximo, int pos) { progresso.definir(maximo, pos); }, cancelarConversao);
    if (!doc.error.isEmpty()) {
        r.erro = doc.error;
        progresso.definir(100, 0);
        return r;
    }
    bool canceladoLimpeza = false;
    r.linhas = limparLinhasExtrato(doc.lines, progresso, cancelarConversao, &canceladoLimpeza);
    r.cancelado = doc.cancelled || canceladoLimpeza;
    progresso.definir(100, 0);
    return r;
}

ResultadoExtrato lerExtrato(const QStringList& linhas, const ConsultasExtrato& consultas, const Progresso& progresso,
                           std::atomic<bool>* cancelarImportacao)
{
    ResultadoExtrato r;
    progresso.definir(int(linhas.size()) - 1, 0);
    progresso.mostrar(QStringLiteral("Preparando para carregar dados"));
    if (cancelarImportacao)
        cancelarImportacao->store(false);
    PassoProgresso passo(progresso, int(linhas.size()) - 1);
    Leitor leitor(linhas, consultas, r);
    progresso.mostrar(QStringLiteral("Carregando Dados do Arquivo Convertido"));
    for (int i = 0; i < linhas.size(); ++i) {
        if (cancelado(cancelarImportacao)) {
            r.cancelado = true;
            break;
        }
        try {
            leitor.linha(i);
        } catch (const ErroConversao& e) {
            // Nothing half-read is handed on: the caller shows the message and the tables stay empty.
            r.relacoes.clear();
            r.animais.clear();
            r.erro = QStringLiteral("Não foi possível ler a linha %1 do extrato:\n%2\n%3")
                         .arg(i + 1)
                         .arg(linhas.at(i), e.mensagem());
            break;
        }
        passo.em(i);
    }
    progresso.definir(100, 0);
    return r;
}

} // namespace

ResultadoConversao converterExtratoVivosPDF(const QString& arquivo, const Progresso& progresso,
                                            std::atomic<bool>* cancelarConversao)
{
    return semEsgotarMemoria<ResultadoConversao>([&] { return lerTexto(arquivo, progresso, cancelarConversao); });
}

ResultadoExtrato importarBND(const QStringList& linhas, const ConsultasExtrato& consultas,
                             const Progresso& progresso, std::atomic<bool>* cancelarImportacao)
{
    return semEsgotarMemoria<ResultadoExtrato>(
        [&] { return lerExtrato(linhas, consultas, progresso, cancelarImportacao); });
}

} // namespace ParserExtrato
