#include "LinhasNomeadas.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

QList<QVariantMap> linhasNomeadas(FbConnection& conexao, const QString& sql, const QVariantMap& parametros)
{
    FbStatement st(conexao, sql);
    st.setParams(parametros);
    QStringList nomes;
    for (const FbColumn& c : st.columns())
        nomes << c.name.toUpper();
    QList<QVariantMap> out;
    st.query([&](QVariantList& row) {
        QVariantMap m;
        for (int i = 0; i < nomes.size() && i < row.size(); ++i)
            m.insert(nomes[i], row[i]);
        out << m;
        return true;
    });
    return out;
}
