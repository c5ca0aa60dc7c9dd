#include "ConsultaVirtual.h"
#include "data/Dataset.h"
#include "data/DbError.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString aspas(const QString& nome)
{
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString tipoSqlite(FieldType t)
{
    if (isIntegerType(t) || t == FieldType::Boolean)
        return QStringLiteral("INTEGER");
    if (t == FieldType::Numeric || t == FieldType::Double)
        return QStringLiteral("REAL");
    if (t == FieldType::Blob)
        return QStringLiteral("BLOB");
    return QStringLiteral("TEXT");
}

// Dates as ISO text, which SQLite orders and groups as the dates they are.
QVariant valorSqlite(const QVariant& v, FieldType t)
{
    if (v.isNull())
        return QVariant();
    switch (t) {
    case FieldType::Date: return v.toDate().toString(Qt::ISODate);
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case FieldType::Time: return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default: return v;
    }
}

DbError erroSqlite(const QString& frase, const QSqlError& e, const QString& sql = {})
{
    DbError d(frase, e.text());
    if (!sql.isEmpty())
        d.withSql(sql);
    return d;
}

} // namespace

ConsultaVirtual::ConsultaVirtual()
{
    static QAtomicInteger<quint64> contador;
    m_conexao = QStringLiteral("consulta_virtual_%1").arg(++contador);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open())
        throw erroSqlite(QStringLiteral("Não foi possível preparar a consulta das tabelas em memória."), db.lastError());
}

ConsultaVirtual::~ConsultaVirtual()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_conexao);
}

void ConsultaVirtual::adicionarTabela(const QString& nome, const Dataset& tabela)
{
    QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    const QString frase = QStringLiteral("Não foi possível copiar a tabela %1 para a consulta.").arg(nome);
    QList<const Field*> campos;
    QStringList colunas, marcas;
    for (const Field* f : tabela.fields()) {
        if (f->isCalculated())
            continue;
        campos << f;
        colunas << aspas(f->fieldName()) + QLatin1Char(' ') + tipoSqlite(f->dataType());
        marcas << QStringLiteral("?");
        if (f->dataType() == FieldType::Date || f->dataType() == FieldType::DateTime)
            m_camposData.insert(f->fieldName().toUpper());
    }
    QSqlQuery q(db);
    const QString drop = QStringLiteral("drop table if exists %1").arg(aspas(nome));
    const QString create = QStringLiteral("create table %1 (%2)").arg(aspas(nome), colunas.join(QStringLiteral(", ")));
    if (!q.exec(drop) || !q.exec(create))
        throw erroSqlite(frase, q.lastError(), create);
    if (campos.isEmpty())
        return;

    QStringList nomes;
    for (const Field* f : campos)
        nomes << aspas(f->fieldName());
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(aspas(nome), nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    // One transaction for the whole copy: SQLite would otherwise sync after every row.
    if (!db.transaction())
        throw erroSqlite(frase, db.lastError());
    QSqlQuery ins(db);
    if (!ins.prepare(insert)) {
        db.rollback();
        throw erroSqlite(frase, ins.lastError(), insert);
    }
    const int linhas = tabela.recordCount();
    for (int r = 0; r < linhas; ++r) {
        for (int c = 0; c < campos.size(); ++c)
            ins.bindValue(c, valorSqlite(tabela.valueAt(r, campos[c]->index()), campos[c]->dataType()));
        if (!ins.exec()) {
            db.rollback();
            throw erroSqlite(frase, ins.lastError(), insert);
        }
    }
    if (!db.commit())
        throw erroSqlite(frase, db.lastError());
}

QList<QVariantList> ConsultaVirtual::executar(const QString& sql, const QVariantMap& params)
{
    QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString frase = QStringLiteral("A consulta das tabelas em memória falhou.");
    if (!q.prepare(sql))
        throw erroSqlite(frase, q.lastError(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw erroSqlite(frase, q.lastError(), sql);
    const QSqlRecord rec = q.record();
    QList<bool> ehData;
    for (int c = 0; c < rec.count(); ++c)
        ehData << m_camposData.contains(rec.fieldName(c).toUpper());
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList linha;
        linha.reserve(rec.count());
        for (int c = 0; c < rec.count(); ++c) {
            QVariant v = q.value(c);
            if (ehData[c] && !v.isNull()) {
                const QString t = v.toString();
                v = t.size() == 10 ? QVariant(QDate::fromString(t, Qt::ISODate))
                                   : QVariant(QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
            }
            linha << v;
        }
        out << linha;
    }
    return out;
}
