#include "ListaColeta.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <vector>

namespace ListaColeta {

int Lista::posicao(qint64 nro) const { return m_porNumero.value(nro, -1); }

void Lista::limpar()
{
    entradas.clear();
    m_porNumero.clear();
}

void Lista::adicionar(const Entrada& e)
{
    if (!e.nroSisbov.isNull() && !m_porNumero.contains(e.nroSisbov.toLongLong()))
        m_porNumero.insert(e.nroSisbov.toLongLong(), int(entradas.size()));
    entradas << e;
}

void Lista::substituir(int i, const Entrada& e)
{
    entradas[i] = e;
    if (!e.nroSisbov.isNull() && !m_porNumero.contains(e.nroSisbov.toLongLong()))
        m_porNumero.insert(e.nroSisbov.toLongLong(), i);
}

namespace {

struct Animal {
    int proprietario = 0, propriedade = 0;
    qint64 nro = 0;
    int status = 0;
    QString utilizado, manejo, rfid;
    bool naColeta = false;
};

const char* const kColunas =
    "select a.COD_PROPRIETARIO, a.COD_PROPRIEDADE, a.NRO_SISBOV, a.STATUS, a.UTILIZADO, a.MANEJO,\n"
    "       (select first 1 r.RFID from RFID_SISBOV r where r.ATIVO = 'S' and r.NRO_SISBOV = a.NRO_SISBOV\n"
    "         order by r.ID desc),\n"
    "       (select count(*) from COLETA_ANIMAIS ca where ca.NRO_SISBOV = a.NRO_SISBOV and ca.ID_COLETA = :C)\n"
    "from ANIMAIS a\n";

Animal animalDe(const QVariantList& r)
{
    Animal a;
    a.proprietario = r.at(0).toInt();
    a.propriedade = r.at(1).toInt();
    a.nro = r.at(2).toLongLong();
    a.status = r.at(3).toInt();
    a.utilizado = r.at(4).toString().trimmed().toUpper();
    a.manejo = r.at(5).toString();
    a.rfid = r.at(6).toString();
    a.naColeta = r.at(7).toLongLong() > 0;
    return a;
}

bool digitoCerto(const QString& d) { return d.size() == 15 && d.mid(14, 1) == RotinasSisbov::DigitoSisbov(d); }

QString resultadoDe(const QString& utilizado)
{
    if (utilizado == "CANC")
        return QStringLiteral("Brinco Cancelado");
    if (utilizado == "CERT")
        return QStringLiteral("Brinco no Estoque");
    if (utilizado == "USO")
        return QStringLiteral("Brinco Utilizado");
    return {};
}

const QString kNaoEncontrado = QStringLiteral("Não encontrado");
const QString kNaoPertence = QStringLiteral("Não Pertence ao Produtor e(ou) Propriedade");

} // namespace

struct Classificador::Privado {
    FbConnection& c;
    int idColeta;
    int propriedade = 0, proprietario = 0;
    FbStatement porNumero, porManejo, porChip;
    std::vector<qint64> todos;                        // every number, read once when a partial number comes
    bool todosLidos = false;
    QHash<int, QHash<QString, QList<qint64>>> finais;   // by length: number endings before the check digit

    Privado(FbConnection& conexao, int id)
        : c(conexao), idColeta(id), porNumero(conexao, QString::fromLatin1(kColunas) + "where a.NRO_SISBOV = :N"),
          porManejo(conexao, QString::fromLatin1(kColunas) + "where a.MANEJO = :M order by a.NRO_SISBOV"),
          porChip(conexao, "select first 1 r.NRO_SISBOV from RFID_SISBOV r where r.ATIVO = 'S' and r.RFID = :R "
                           "order by r.ID desc")
    {
        const QList<QVariantList> l = c.rows("select COD_PROPRIEDADE, COD_PROPRIETARIO from COLETA where ID_COLETA = :ID",
                                             {{"ID", id}});
        if (l.isEmpty())
            throw DbError(QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(id));
        propriedade = l.first().at(0).toInt();
        proprietario = l.first().at(1).toInt();
    }

    QList<Animal> ler(FbStatement& s, const QString& nome, const QVariant& valor)
    {
        s.clearParams();
        s.setParam("C", idColeta);
        s.setParam(nome, valor);
        QList<Animal> l;
        s.query([&](QVariantList& r) {
            l << animalDe(r);
            return true;
        });
        return l;
    }
    std::optional<Animal> numero(qint64 n)
    {
        const QList<Animal> l = ler(porNumero, "N", n);
        if (l.isEmpty())
            return std::nullopt;
        return l.first();
    }
    QList<Animal> parcial(const QString& digitos)
    {
        const int n = int(digitos.size());
        if (!todosLidos) {
            FbStatement s(c, "select NRO_SISBOV from ANIMAIS");
            s.query([&](QVariantList& r) {
                todos.push_back(r.at(0).toLongLong());
                return true;
            });
            todosLidos = true;
        }
        auto it = finais.find(n);
        if (it == finais.end()) {
            QHash<QString, QList<qint64>> mapa;
            mapa.reserve(qsizetype(todos.size()));
            for (qint64 x : todos) {
                const QString t = QString::number(x);
                if (t.size() == 15)
                    mapa[t.mid(14 - n, n)] << x;
            }
            it = finais.insert(n, mapa);
        }
        QList<Animal> l;
        for (qint64 x : it->value(digitos))
            if (const auto a = numero(x))
                l << *a;
        return l;
    }
    bool daColeta(const Animal& a) const { return a.propriedade == propriedade && a.proprietario == proprietario; }

    // The verdict of a tag that was found.
    void veredito(const Animal& a, Entrada& e) const
    {
        e.resultado = resultadoDe(a.utilizado);
        e.importado = a.status == 1 ? QStringLiteral("Vivo") : QStringLiteral("Desligado");
        if (a.status == 1 && a.utilizado == "USO")
            e.importado = daColeta(a) ? kPronto : kNaoPertence;
    }

    void porNumeroSisbov(const QString& d, Lista& lista, const QString& jaLido)
    {
        Entrada e;
        e.nroSisbov = d.toLongLong();
        if (!digitoCerto(d)) {
            e.resultado = QStringLiteral("Número Incorreto");
        } else if (const auto a = numero(d.toLongLong())) {
            veredito(*a, e);
            if (a->utilizado == "USO") {
                e.manejo = a->manejo;
                e.rfid = a->rfid;
            }
            if (a->naColeta)
                e.importado = jaLido;
        } else {
            e.resultado = kNaoEncontrado;
        }
        lista.adicionar(e);
    }

    void porChipLido(const QString& d, Lista& lista, bool veredito_)
    {
        Entrada e;
        e.rfid = d;
        std::optional<Animal> a;
        if (d.size() <= 15) {
            porChip.clearParams();
            porChip.setParam("R", d);
            QVariant nro;
            porChip.query([&](QVariantList& r) {
                nro = r.at(0);
                return false;
            });
            if (!nro.isNull())
                a = numero(nro.toLongLong());
        }
        if (!a) {
            e.resultado = kNaoEncontrado;
        } else {
            e.nroSisbov = a->nro;
            e.manejo = a->manejo;
            if (veredito_) {
                veredito(*a, e);
                if (a->naColeta)
                    e.importado = QStringLiteral("Já foi lido!");
            } else {
                e.resultado = resultadoDe(a->utilizado);
            }
        }
        lista.adicionar(e);
    }

    void porManejoOuParcial(const QString& d, Lista& lista)
    {
        const QList<Animal> achados = d.size() == 6 ? ler(porManejo, "M", d) : parcial(d);
        if (achados.isEmpty()) {
            Entrada e;
            e.manejo = d;
            e.resultado = QStringLiteral("Nenhum SISBOV encontrado com esse MANEJO");
            lista.adicionar(e);
            return;
        }
        int daFazenda = 0;
        if (achados.size() > 1)
            for (const Animal& a : achados)
                if (daColeta(a)) {
                    lista.duplicados << d + "|" + QString::number(a.nro);
                    ++daFazenda;
                }
        for (const Animal& a : achados) {
            Entrada e;
            e.manejo = d;
            veredito(a, e);
            if (a.utilizado == "USO") {
                e.nroSisbov = a.nro;
                e.rfid = a.rfid;
            }
            // A number that names several animals of the farm cannot say which one was meant.
            if (daFazenda > 1 && daColeta(a))
                e.importado = QStringLiteral("Manejo Duplicado");
            else if (e.importado == kPronto && a.naColeta)
                e.importado = QStringLiteral("Já foi lido!");
            lista.adicionar(e);
        }
    }
};

Classificador::Classificador(FbConnection& conexao, int idColeta) : d(std::make_unique<Privado>(conexao, idColeta)) {}
Classificador::~Classificador() = default;

void Classificador::linhaDeTexto(const QString& linha, Lista& lista)
{
    const QString digitos = RotinasSisbov::SoNumeros(linha);
    const int n = int(digitos.size());
    if (n == 15 && linha.startsWith("105"))
        d->porNumeroSisbov(digitos, lista, QStringLiteral("Já foi lido!"));
    else if (n == 15 && linha.startsWith("9"))
        d->porChipLido(digitos, lista, true);
    else if (n > 4 && n < 15)
        d->porManejoOuParcial(digitos, lista);
}

int pesoDaCelula(const QVariant& celula)
{
    if (celula.isNull())
        return 0;
    const int tipo = celula.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::LongLong || tipo == QMetaType::Int) {
        const double v = celula.toDouble();
        return v >= 0 && v < 100000 ? int(std::lround(v)) : -1;
    }
    QString t = celula.toString().trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression unidade(QStringLiteral("\\s*(kg|KG|Kg|kG)$"));
    t.remove(unidade);
    // A point before three digits groups thousands ("1.234,5"); otherwise one separator, comma or point, is the
    // decimal one: "450,5" and "450.5" are both 450.5 kg.
    static const QRegularExpression milhar(QStringLiteral("^([0-9]{1,2})\\.([0-9]{3})(?:,([0-9]+))?$"));
    static const QRegularExpression peso(QStringLiteral("^([0-9]{1,5})(?:[.,]([0-9]+))?$"));
    QString inteiro, fracao;
    if (const QRegularExpressionMatch m = milhar.match(t); m.hasMatch()) {
        inteiro = m.captured(1) + m.captured(2);
        fracao = m.captured(3);
    } else if (const QRegularExpressionMatch k = peso.match(t); k.hasMatch()) {
        inteiro = k.captured(1);
        fracao = k.captured(2);
    } else {
        return -1;
    }
    const double v = (inteiro + "." + (fracao.isEmpty() ? QStringLiteral("0") : fracao.left(6))).toDouble();
    return int(std::lround(v));
}

bool Classificador::planilha(const SpreadsheetTable& t, Lista& lista, const Progresso& progresso)
{
    int colNumero = -1, colChip = -1, colPeso = -1;
    for (int k = 0; k < t.columnCount(); ++k) {
        const QString h = t.text(0, k).trimmed().toUpper();
        if (h == "SISBOV" || h == QStringLiteral("Nº SISBOV"))
            colNumero = k;
        else if (h == "CHIP")
            colChip = k;
        else if (h == "KG" || h == "PESO")
            colPeso = k;
    }
    if (colNumero < 0 && colChip < 0 && colPeso < 0)
        return false;
    for (int linha = 1; linha < t.rowCount(); ++linha) {
        const qsizetype antes = lista.entradas.size();
        if (colNumero >= 0 && !t.isEmpty(linha, colNumero)) {
            const QString dg = RotinasSisbov::SoNumeros(t.text(linha, colNumero));
            if (dg.size() == 15) {
                d->porNumeroSisbov(dg, lista, QStringLiteral("Já Lançado!"));
                Entrada& e = lista.entradas.last();
                if (e.importado == "Desligado")
                    e.importado = QStringLiteral("Animais Desligado");
            } else if (!dg.isEmpty()) {
                Entrada e;
                e.nroSisbov = dg.size() < 19 ? QVariant(dg.toLongLong()) : QVariant();
                e.resultado = QStringLiteral("Número Incorreto");
                lista.adicionar(e);
            }
        }
        if (colChip >= 0 && colNumero >= 0 && !t.isEmpty(linha, colChip)) {
            const QString dg = RotinasSisbov::SoNumeros(t.text(linha, colChip));
            if (!dg.isEmpty())
                d->porChipLido(dg, lista, false);
        }
        // The weight belongs to the entry of its own row's number; a row without one has nothing to weigh.
        if (colPeso >= 0 && lista.entradas.size() > antes) {
            Entrada& e = lista.entradas[antes];
            const int peso = pesoDaCelula(t.value(linha, colPeso));
            if (peso < 0) {
                e.importado = QStringLiteral("Peso inválido: ") + t.text(linha, colPeso).left(20);
            } else {
                e.peso = peso;
            }
        }
        if (progresso && !progresso(linha, t.rowCount() - 1))
            break;
    }
    return true;
}

void Classificador::numeroDeColeta(qint64 nro, int peso, Lista& lista)
{
    Entrada e;
    e.nroSisbov = nro;
    e.peso = peso;
    if (const auto a = d->numero(nro)) {
        d->veredito(*a, e);
        if (a->utilizado == "USO") {
            e.manejo = a->manejo;
            e.rfid = a->rfid;
        }
        if (a->naColeta)
            e.importado = QStringLiteral("Já foi lido!");
    } else {
        e.resultado = kNaoEncontrado;
    }
    const int i = lista.posicao(nro);
    if (i >= 0)
        lista.substituir(i, e);
    else
        lista.adicionar(e);
}

QStringList lerArquivoTexto(const QString& caminho, qint64 limiteBytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(caminho), f.errorString());
    if (f.size() > limiteBytes)
        throw DbError(QStringLiteral("O arquivo \"%1\" é grande demais para uma lista de números (%2 MB).")
                          .arg(caminho)
                          .arg(f.size() / (1024 * 1024)));
    const QByteArray dados = f.readAll();
    // Digits read the same in any of the encodings such a list comes in.
    return QString::fromLatin1(dados).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

void lerTexto(FbConnection& c, int idColeta, const QStringList& linhas, Lista& lista, const Progresso& progresso)
{
    Classificador k(c, idColeta);
    lista.limpar();
    for (int i = 0; i < linhas.size(); ++i) {
        k.linhaDeTexto(linhas.at(i), lista);
        if (progresso && !progresso(i, int(linhas.size()) - 1))
            break;
    }
}

void lerColeta(FbConnection& c, int idColeta, int idColetaAnterior, bool comPeso, Lista& lista, const Progresso& progresso)
{
    Classificador k(c, idColeta);
    const QList<QVariantList> l = c.rows(
        "select NRO_SISBOV, coalesce(PESO, 0) from COLETA_ANIMAIS where ID_COLETA = :ID order by ID", {{"ID", idColetaAnterior}});
    for (int i = 0; i < l.size(); ++i) {
        k.numeroDeColeta(l.at(i).at(0).toLongLong(), comPeso ? l.at(i).at(1).toInt() : 0, lista);
        if (progresso && !progresso(i + 1, int(l.size())))
            break;
    }
}

} // namespace ListaColeta
