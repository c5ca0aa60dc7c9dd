#include "VincularChips.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "data/FbConnection.h"
#include "registers/ListaNumeros.h"
#include "registers/VinculoChip.h"
#include <QHash>
#include <algorithm>

namespace VincularChips {

Leitura lerPlanilha(const SpreadsheetTable& planilha)
{
    Leitura r;
    int colNumero = -1, colChip = -1;
    for (int c = 0; c < planilha.columnCount(); ++c) {
        const QString titulo = planilha.text(0, c);
        if (titulo == QLatin1String("Sisbov"))
            colNumero = c;
        else if (titulo == QLatin1String("Chip"))
            colChip = c;
    }
    if (colNumero < 0 || colChip < 0) {
        r.semColunas = true;
        r.erro = QStringLiteral("Não encontrei ou a coluna Sisbov ou a Coluna Chip, tem que estar com este nome!");
        return r;
    }
    for (int row = 1; row < planilha.rowCount(); ++row) {
        const QString numero = planilha.text(row, colNumero).trimmed();
        const QString chip = planilha.text(row, colChip).trimmed();
        if (numero.isEmpty() && chip.isEmpty())
            continue;
        bool ok = false;
        const qint64 n = RotinasSisbov::TextoParaInt64(numero, &ok);
        if (!ok) {
            r.erro = QStringLiteral("Linha %1: o Nº Sisbov \"%2\" não é um número. A leitura parou nesta linha.")
                         .arg(row + 1)
                         .arg(numero);
            return r;
        }
        Linha l;
        l.nroSisbov = n;
        l.chipLido = chip;
        l.chip = VinculoChip::normalizar(chip).value_or(QString());
        r.linhas << l;
    }
    return r;
}

void acrescentar(QList<Linha>& lista, const Linha& linha)
{
    const auto pos = std::lower_bound(lista.begin(), lista.end(), linha.nroSisbov,
                                      [](const Linha& a, qint64 n) { return a.nroSisbov < n; });
    if (pos != lista.end() && pos->nroSisbov == linha.nroSisbov) {
        pos->chipLido = linha.chipLido;
        pos->chip = linha.chip;
        return;
    }
    lista.insert(pos, linha);
}

void completar(FbConnection& c, QList<Linha>& linhas)
{
    QList<qint64> numeros;
    numeros.reserve(linhas.size());
    for (const Linha& l : linhas)
        numeros << l.nroSisbov;
    QHash<qint64, QVariantList> animais;
    ListaNumeros::consultar(c,
                            "select nro_sisbov, raca, data_nasc, data_identificacao, sexo, utilizado from animais "
                            "where nro_sisbov in (%NUMEROS%)",
                            ListaNumeros::semRepetidos(numeros), {},
                            [&](const QVariantList& l) { animais.insert(l[0].toLongLong(), l); });
    for (Linha& l : linhas) {
        const auto a = animais.constFind(l.nroSisbov);
        l.cadastrado = a != animais.constEnd();
        if (!l.cadastrado) {
            l.raca = l.sexo = l.utilizado = QString();
            l.nascimento = l.identificacao = QDate();
            continue;
        }
        l.raca = (*a)[1].toString().trimmed();
        l.nascimento = (*a)[2].toDate();
        l.identificacao = (*a)[3].toDate();
        l.sexo = (*a)[4].toString().trimmed().left(1);
        l.utilizado = (*a)[5].toString().trimmed();
    }
}

Gravacao gravar(FbConnection& c, const QList<Linha>& linhas, const std::function<void(int, int)>& progresso,
                const std::function<bool()>& parar)
{
    Gravacao g;
    QList<Linha> ordem = linhas;
    std::stable_sort(ordem.begin(), ordem.end(), [](const Linha& a, const Linha& b) { return a.nroSisbov < b.nroSisbov; });
    Transaction tx(c);
    // Registration is checked now, inside the save, not trusted from when the list was read.
    completar(c, ordem);
    for (int i = 0; i < ordem.size(); ++i) {
        if (parar && parar()) {
            g.cancelada = true;
            return g;
        }
        if (progresso)
            progresso(int(ordem.size()), i);
        const Linha& l = ordem[i];
        if (l.chip.isEmpty()) {
            g.semChip << l.nroSisbov;
            continue;
        }
        if (!l.cadastrado) {
            g.naoCadastrados << l.nroSisbov;
            continue;
        }
        const VinculoChip::Resultado r = VinculoChip::vincular(c, l.chip, l.nroSisbov, 0);
        g.desativados += r.desativados;
        (r.gravado ? g.vinculados : g.mantidos) += 1;
    }
    tx.commit();
    if (progresso)
        progresso(int(ordem.size()), int(ordem.size()));
    return g;
}

} // namespace VincularChips
