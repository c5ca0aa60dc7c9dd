#include "StatusColeta.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <algorithm>

namespace StatusColeta {

namespace {

const QString kEras[4] = {QStringLiteral("0 a 12 Meses"), QStringLiteral("13 a 24 Meses"),
                          QStringLiteral("25 a 36 Meses"), QStringLiteral("+36 Meses")};

int indiceEra(const QString& era)
{
    for (int i = 0; i < 4; ++i)
        if (era == kEras[i])
            return i;
    return -1;
}

} // namespace

Figuras calcular(const std::vector<Linha>& linhas, int cargaAtual, int cargasTamanho)
{
    Figuras f;
    qint64 maiorId = 0;
    qint64 soma = 0;
    int pesados = 0;
    for (const Linha& l : linhas) {
        if (l.carga == cargaAtual)
            ++f.qtdCargaAtual;
        if (l.peso > 0) {
            soma += l.peso;
            ++pesados;
            if (l.id > maiorId) {
                maiorId = l.id;
                f.ultimoPeso = l.peso;
            }
            f.maisLeve = f.maisLeve == 0 ? l.peso : std::min(f.maisLeve, l.peso);
            f.maisPesado = std::max(f.maisPesado, l.peso);
        }
        if (l.noventena == QLatin1String("BLOQUEADA"))
            ++f.bloqueados;
        else if (l.noventena == QLatin1String("LIBERADA"))
            ++f.liberados;
        else if (l.noventena == QStringLiteral("IMPOSSÍVEL"))
            ++f.impossiveis;
        if (l.hilton == QLatin1String("SIM") || l.hilton == QLatin1String("HILTON"))
            ++f.comHilton;
        else if (l.hilton == QStringLiteral("NÃO"))
            ++f.semHilton;
        if (!l.temAnimal)
            continue;
        ++f.qtd;
        const int era = indiceEra(l.era);
        if (l.sexo.startsWith(QLatin1Char('M'), Qt::CaseSensitive)) {
            ++f.machos;
            if (era >= 0)
                ++f.machosEra[era];
        } else if (l.sexo.startsWith(QLatin1Char('F'), Qt::CaseSensitive)) {
            ++f.femeas;
            if (era >= 0)
                ++f.femeasEra[era];
        }
    }
    f.qtdCargaFaltam = cargasTamanho - f.qtdCargaAtual;
    if (soma <= 0) {
        f.ultimoPeso = f.maisLeve = f.maisPesado = 0;
        return f;
    }
    f.acumulado = int(soma);
    f.media = int(soma / pesados);
    for (const Linha& l : linhas)
        if (l.peso > 0)
            ++(l.peso < f.media ? f.abaixoMedia : f.acimaMedia);
    return f;
}

Figuras ler(FbConnection& conexao, int idColeta)
{
    const QList<QVariantList> c =
        conexao.rows("select c.P_CARGA_ATUAL, c.P_CARGAS_TAMANHO, "
                     "(select first 1 e.ID from EXTRATOS e where e.COD_PROPRIEDADE = c.COD_PROPRIEDADE and "
                     "e.COD_PROPRIETARIO = c.COD_PROPRIETARIO order by e.DATA_HORA_IMPORTACAO desc, e.ID desc) "
                     "from COLETA c where c.ID_COLETA = :ID",
                     {{"ID", idColeta}});
    if (c.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(idColeta));
    std::vector<Linha> linhas;
    // The rows through the collection's index and each animal through its key.
    auto st = conexao.cachedStatement(
        "select ca.ID, ca.PESO, ca.N_CARGA, a.NRO_SISBOV, a.SEXO, ca.ERA_ANIMAL, ca.NOVENTENA, ca.HILTON "
        "from COLETA_ANIMAIS ca left join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV where ca.ID_COLETA = :ID");
    st->clearParams();
    st->setParam("ID", idColeta);
    st->query([&](QVariantList& l) {
        Linha x;
        x.id = l.at(0).toLongLong();
        x.peso = l.at(1).toInt();
        x.carga = l.at(2).toInt();
        x.temAnimal = !l.at(3).isNull();
        x.sexo = l.at(4).toString();
        x.era = l.at(5).toString();
        x.noventena = l.at(6).toString();
        x.hilton = l.at(7).toString();
        linhas.push_back(std::move(x));
        return true;
    });
    Figuras f = calcular(linhas, c.first().value(0).toInt(), c.first().value(1).toInt());
    f.extratoInicial = c.first().value(2).toInt();
    return f;
}

std::vector<Linha> daGrade(const Dataset& grade)
{
    std::vector<Linha> linhas;
    if (!grade.active())
        return linhas;
    const int cId = grade.fieldByName("ID").index(), cPeso = grade.fieldByName("PESO").index();
    const int cCarga = grade.fieldByName("N_CARGA").index(), cSexo = grade.fieldByName("SEXO").index();
    const int cEra = grade.fieldByName("ERA_ANIMAL").index(), cNov = grade.fieldByName("NOVENTENA").index();
    const int cHilton = grade.fieldByName("HILTON").index(), cAnimal = grade.fieldByName("TEM_ANIMAL").index();
    linhas.reserve(size_t(grade.recordCount()));
    for (int i = 0; i < grade.recordCount(); ++i)
        linhas.push_back({grade.valueAt(i, cId).toLongLong(), grade.valueAt(i, cPeso).toInt(),
                          grade.valueAt(i, cCarga).toInt(), grade.valueAt(i, cAnimal).toString() == QLatin1String("S"),
                          grade.valueAt(i, cSexo).toString(), grade.valueAt(i, cEra).toString(),
                          grade.valueAt(i, cNov).toString(), grade.valueAt(i, cHilton).toString()});
    return linhas;
}

const QStringList& colunas()
{
    static const QStringList c = {
        "QTD_CARGA_ATUAL", "QTD_CARGA_FALTAM", "EXTRATOINICIAL", "PESOKG_ULTIMOPESO", "PESOKG_ACUMULADO",
        "PESOKG_MEDIA", "PESOKG_QTDABAIXOMEDIA", "PESOKG_QTDACIMAMEDIA", "PESOKG_MAISLEVE", "PESOKG_MAISPESADO",
        "QTD", "QTDM", "QTDF", "QTDM_0A12", "QTDM_13A24", "QTDM_25A36", "QTDM_37", "QTDF_0A12", "QTDF_13A24",
        "QTDF_25A36", "QTDF_37", "QTD_NOVEN_BLOQUEADOS", "QTD_NOVEN_LIBERADA", "QTD_NOVEN_IMPOSSIVEL",
        "QTD_HILTON_SIM", "QTD_HILTON_NAO"};
    return c;
}

QVariantList valores(const Figuras& f)
{
    return {f.qtdCargaAtual, f.qtdCargaFaltam, f.extratoInicial, f.ultimoPeso, f.acumulado, f.media, f.abaixoMedia,
            f.acimaMedia,    f.maisLeve,       f.maisPesado,     f.qtd,        f.machos,    f.femeas,
            f.machosEra[0],  f.machosEra[1],   f.machosEra[2],   f.machosEra[3], f.femeasEra[0], f.femeasEra[1],
            f.femeasEra[2],  f.femeasEra[3],   f.bloqueados,     f.liberados,  f.impossiveis, f.comHilton,
            f.semHilton};
}

void definirTabela(Dataset& tabela)
{
    tabela.close();
    tabela.clearFieldDefs();
    for (const QString& c : colunas())
        tabela.addFieldDef(c, FieldType::Integer);
    tabela.open();
}

} // namespace StatusColeta
