#include "FbConnection.h"
#include "Cp1252.h"
#include "FbInternal.h"
#include "FbStatement.h"
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>

using namespace Firebird;

fbi::Status::Status() : w(FbConnection::master()->getStatus()) {}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt: return "SMALLINT";
    case FieldType::Integer: return "INTEGER";
    case FieldType::BigInt: return "BIGINT";
    case FieldType::Numeric: return "NUMERIC";
    case FieldType::Double: return "DOUBLE PRECISION";
    case FieldType::Date: return "DATE";
    case FieldType::Time: return "TIME";
    case FieldType::DateTime: return "TIMESTAMP";
    case FieldType::String: return "VARCHAR";
    case FieldType::FixedChar: return "CHAR";
    case FieldType::Memo: return "BLOB SUB_TYPE TEXT";
    case FieldType::Blob: return "BLOB";
    case FieldType::Boolean: return "BOOLEAN";
    default: return "UNKNOWN";
    }
}

QString ConnectionParams::connectionString() const
{
    if (server.isEmpty())
        return database;
    return QString("%1/%2:%3").arg(server).arg(port).arg(database);
}

struct FbConnection::Private {
    ConnectionParams params;
    IAttachment* att = nullptr;
    ITransaction* read = nullptr;
    ITransaction* active = nullptr;
    int depth = 0;
    int limit = 0;            // LockWaitLimit's seconds (0: none)
    int activeWait = 0;       // the lock wait the write transaction under way started with
    bool doomed = false;
    QHash<QString, std::shared_ptr<FbStatement>> cache;
    QHash<QString, QStringList> keys;
    QHash<QString, QString> generatorKeys;   // constraint or index -> its table when a generator fills it
};

namespace {
thread_local qint64 t_noMotor = 0;
thread_local int t_contando = 0;
} // namespace

fbi::NoMotor::NoMotor() : m_externo(t_contando++ == 0)
{
    if (m_externo)
        m_t.start();
}

fbi::NoMotor::~NoMotor()
{
    --t_contando;
    if (m_externo)
        t_noMotor += m_t.nsecsElapsed() - m_fora;
}

fbi::NoMotor::Fora::Fora(NoMotor& m) : m_m(m), m_contando(t_contando)
{
    t_contando = 0;
    m_t.start();
}

fbi::NoMotor::Fora::~Fora()
{
    t_contando = m_contando;
    m_m.m_fora += m_t.nsecsElapsed();
}

qint64 FbConnection::tempoNoMotor() { return t_noMotor; }

IMaster* FbConnection::master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

void FbConnection::initClient()
{
    // An attach to no file fails at once, but only after the library has set itself up, signal handlers
    // included (a dozen milliseconds).
    fbi::Status s;
    IProvider* prov = master()->getDispatcher();
    try {
        IAttachment* att = prov->attachDatabase(&s, "", 0, nullptr);
        if (att)
            att->detach(&s);
    } catch (...) {
    }
    prov->release();
}

void FbConnection::rethrow(const QString& what)
{
    try {
        throw;
    } catch (const FbException& e) {
        char buf[4096];
        master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
        const intptr_t* v = e.getStatus()->getErrors();
        long gds = (v && v[0] == isc_arg_gds) ? long(v[1]) : 0;
        int sqlcode = v ? int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v))) : 0;
        // Every error code of the status vector: a conflict can stand behind a general first code.
        QList<long> codigos;
        int sistema = 0;   // errno behind an input/output failure (file missing, no permission, ...)
        for (const intptr_t* p = v; p && *p != isc_arg_end;) {
            const intptr_t tipo = *p++;
            if (tipo == isc_arg_gds)
                codigos << long(*p);
            if (tipo == isc_arg_unix && !sistema)
                sistema = int(*p);
            if (tipo == isc_arg_cstring)
                ++p;   // a length before the pointer
            ++p;
        }
        throw DbError(what, Cp1252::decode(buf, int(strlen(buf))).trimmed(), sqlcode, gds)
            .withCodes(codigos)
            .withOsError(sistema);
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& e) {
        throw DbError(what, QString::fromLocal8Bit(e.what()));
    }
}

FbConnection::FbConnection(QObject* parent) : QObject(parent), d(new Private) {}

FbConnection::~FbConnection()
{
    try {
        close();
    } catch (...) {
    }
}

ConnectionParams& FbConnection::params() { return d->params; }
const ConnectionParams& FbConnection::params() const { return d->params; }
void FbConnection::setParams(const ConnectionParams& p) { d->params = p; }

static IXpbBuilder* makeDpb(fbi::Status& s, const ConnectionParams& p)
{
    IXpbBuilder* dpb = FbConnection::master()->getUtilInterface()->getXpbBuilder(&s, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&s, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&s, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&s, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&s, isc_dpb_lc_ctype, "NONE");
    if (p.connectTimeoutSeconds > 0)
        dpb->insertInt(&s, isc_dpb_connect_timeout, p.connectTimeoutSeconds);
    return dpb;
}

void FbConnection::open()
{
    if (d->att)
        return;
    fbi::Status s;
    IXpbBuilder* dpb = nullptr;
    IProvider* prov = master()->getDispatcher();
    try {
        dpb = makeDpb(s, d->params);
        d->att = prov->attachDatabase(&s, d->params.connectionString().toLocal8Bit().constData(),
                                      dpb->getBufferLength(&s), dpb->getBuffer(&s));
        dpb->dispose();
        prov->release();
    } catch (...) {
        if (dpb)
            dpb->dispose();
        prov->release();
        d->att = nullptr;
        rethrow(QString("Não foi possível conectar ao banco de dados \"%1\".").arg(d->params.connectionString()));
    }
    Q_EMIT opened();
}

// Creates or attaches the database with the connection's items and `extra` ones, and leaves it at once: what
// the items ask is kept by the file.
static void attachAndLeave(const ConnectionParams& p, bool create,
                           const std::function<void(fbi::Status&, IXpbBuilder*)>& extra, const QString& failure)
{
    fbi::Status s;
    IXpbBuilder* dpb = nullptr;
    IProvider* prov = FbConnection::master()->getDispatcher();
    try {
        dpb = makeDpb(s, p);
        extra(s, dpb);
        const QByteArray path = p.connectionString().toLocal8Bit();
        const unsigned length = dpb->getBufferLength(&s);
        const unsigned char* items = dpb->getBuffer(&s);
        IAttachment* att = create ? prov->createDatabase(&s, path.constData(), length, items)
                                  : prov->attachDatabase(&s, path.constData(), length, items);
        dpb->dispose();
        dpb = nullptr;
        att->detach(&s);
        prov->release();
    } catch (...) {
        if (dpb)
            dpb->dispose();
        prov->release();
        FbConnection::rethrow(failure);
    }
}

void FbConnection::createDatabase(const ConnectionParams& p, int pageSize, bool forcedWrites)
{
    attachAndLeave(
        p, true,
        [&](fbi::Status& s, IXpbBuilder* dpb) {
            dpb->insertInt(&s, isc_dpb_page_size, pageSize);
            dpb->insertInt(&s, isc_dpb_sql_dialect, 3);
            dpb->insertString(&s, isc_dpb_set_db_charset, "NONE");
            dpb->insertInt(&s, isc_dpb_force_write, forcedWrites ? 1 : 0);
        },
        QString("Não foi possível criar o banco de dados \"%1\".").arg(p.connectionString()));
}

void FbConnection::setForcedWrites(const ConnectionParams& p, bool on)
{
    attachAndLeave(
        p, false, [&](fbi::Status& s, IXpbBuilder* dpb) { dpb->insertInt(&s, isc_dpb_force_write, on ? 1 : 0); },
        QString("Não foi possível configurar a gravação do banco de dados \"%1\".").arg(p.connectionString()));
}

void FbConnection::close()
{
    if (!d->att)
        return;
    d->cache.clear();
    d->keys.clear();
    d->generatorKeys.clear();
    fbi::Status s;
    if (d->active) {
        try {
            d->active->rollback(&s);
        } catch (...) {
        }
        d->active = nullptr;
        d->depth = 0;
    }
    if (d->read) {
        try {
            d->read->commit(&s);
        } catch (...) {
            d->read->release();
        }
        d->read = nullptr;
    }
    try {
        d->att->detach(&s);
    } catch (...) {
        d->att->release();
    }
    d->att = nullptr;
    Q_EMIT closed();
}

bool FbConnection::isOpen() const { return d->att != nullptr; }

IAttachment* FbConnection::attachment() const
{
    if (!d->att)
        throw DbError("Não há conexão com o banco de dados.");
    return d->att;
}

ITransaction* FbConnection::activeTransaction() const { return d->active; }
bool FbConnection::inTransaction() const { return d->active != nullptr; }

int FbConnection::lockTimeoutSeconds() const
{
    const int own = d->params.lockTimeoutSeconds;
    if (d->limit > 0 && (own <= 0 || d->limit < own))
        return d->limit;
    return own;
}

int FbConnection::activeLockTimeoutSeconds() const { return d->active ? d->activeWait : lockTimeoutSeconds(); }

LockWaitLimit::LockWaitLimit(FbConnection& connection, int seconds) : m_conn(connection), m_before(connection.d->limit)
{
    connection.d->limit = seconds;
}

LockWaitLimit::~LockWaitLimit() { m_conn.d->limit = m_before; }

ITransaction* FbConnection::readTransaction()
{
    const fbi::NoMotor noMotor;
    if (!d->read) {
        fbi::Status s;
        try {
            IXpbBuilder* tpb = master()->getUtilInterface()->getXpbBuilder(&s, IXpbBuilder::TPB, nullptr, 0);
            tpb->insertTag(&s, isc_tpb_read);
            tpb->insertTag(&s, isc_tpb_read_committed);
            tpb->insertTag(&s, isc_tpb_rec_version);
            tpb->insertTag(&s, isc_tpb_nowait);
            d->read = attachment()->startTransaction(&s, tpb->getBufferLength(&s), tpb->getBuffer(&s));
            tpb->dispose();
        } catch (...) {
            rethrow("Não foi possível iniciar a leitura no banco de dados.");
        }
    }
    return d->read;
}

ITransaction* FbConnection::startWriteTransaction()
{
    const fbi::NoMotor noMotor;
    fbi::Status s;
    try {
        IXpbBuilder* tpb = master()->getUtilInterface()->getXpbBuilder(&s, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&s, isc_tpb_write);
        tpb->insertTag(&s, isc_tpb_read_committed);
        tpb->insertTag(&s, isc_tpb_rec_version);
        tpb->insertTag(&s, isc_tpb_wait);
        const int wait = lockTimeoutSeconds();
        if (wait > 0)
            tpb->insertInt(&s, isc_tpb_lock_timeout, wait);
        ITransaction* t = attachment()->startTransaction(&s, tpb->getBufferLength(&s), tpb->getBuffer(&s));
        tpb->dispose();
        return t;
    } catch (...) {
        rethrow("Não foi possível iniciar uma transação no banco de dados.");
    }
}

void FbConnection::commit(ITransaction* t)
{
    const fbi::NoMotor noMotor;
    fbi::Status s;
    try {
        t->commit(&s);
    } catch (...) {
        try {
            fbi::Status s2;
            t->rollback(&s2);
        } catch (...) {
            t->release();
        }
        rethrow("Não foi possível gravar as alterações no banco de dados.");
    }
}

void FbConnection::rollback(ITransaction* t)
{
    const fbi::NoMotor noMotor;
    fbi::Status s;
    try {
        t->rollback(&s);
    } catch (...) {
        t->release();
    }
}

void FbConnection::releaseIdle()
{
    d->cache.clear();
    d->keys.clear();
    d->generatorKeys.clear();
    if (d->read) {
        fbi::Status s;
        try {
            d->read->commit(&s);
        } catch (...) {
            d->read->release();
        }
        d->read = nullptr;
    }
}

std::shared_ptr<FbStatement> FbConnection::cachedStatement(const QString& sql)
{
    auto it = d->cache.find(sql);
    if (it != d->cache.end())
        return it.value();
    if (d->cache.size() >= 256)
        d->cache.clear();
    auto st = std::make_shared<FbStatement>(*this, sql);
    d->cache.insert(sql, st);
    return st;
}

qint64 FbConnection::execute(const QString& sql, const QVariantMap& params)
{
    FbStatement st(*this, sql);
    st.setParams(params);
    if (st.isSelect())
        return st.query([](QVariantList&) { return true; });
    return st.execute();
}

qint64 FbConnection::executeApart(const QString& sql, const QVariantMap& params)
{
    // With no active transaction the statement starts, and commits, its own.
    ITransaction* const chamador = d->active;
    d->active = nullptr;
    const auto devolver = qScopeGuard([&] { d->active = chamador; });
    return execute(sql, params);
}

QVariant FbConnection::scalar(const QString& sql, const QVariantMap& params)
{
    FbStatement st(*this, sql);
    st.setParams(params);
    if (!st.isSelect()) {
        st.execute();
        return st.returned().isEmpty() ? QVariant() : st.returned().first();
    }
    QVariant v;
    st.query([&](QVariantList& row) {
        if (!row.isEmpty())
            v = row.first();
        return false;
    });
    return v;
}

QList<QVariantList> FbConnection::rows(const QString& sql, const QVariantMap& params)
{
    FbStatement st(*this, sql);
    st.setParams(params);
    QList<QVariantList> out;
    st.query([&](QVariantList& row) {
        out.append(row);
        return true;
    });
    return out;
}

qint64 FbConnection::genId(const QString& generator, qint64 increment)
{
    // gen_id changes the generator, so it needs a write transaction (the active one, or its own).
    FbStatement st(*this, QString("select gen_id(%1, %2) from rdb$database").arg(generator).arg(increment));
    QVariant v;
    if (inTransaction()) {
        st.query([&](QVariantList& row) {
            v = row.value(0);
            return false;
        });
    } else {
        Transaction t(*this);
        st.query([&](QVariantList& row) {
            v = row.value(0);
            return false;
        });
        t.commit();
    }
    return v.toLongLong();
}

QStringList FbConnection::primaryKey(const QString& table)
{
    const QString t = table.toUpper();
    auto it = d->keys.find(t);
    if (it != d->keys.end())
        return it.value();
    QStringList cols;
    const auto rs = rows("select s.rdb$field_name from rdb$relation_constraints rc "
                         "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
                         "where rc.rdb$relation_name = :t and rc.rdb$constraint_type = 'PRIMARY KEY' "
                         "order by s.rdb$field_position",
                         {{"t", t}});
    for (const auto& r : rs)
        cols << r.value(0).toString().trimmed();
    d->keys.insert(t, cols);
    return cols;
}

QString FbConnection::generatorKeyTable(const DbError& e)
{
    // isc_unique_key_violation names the constraint and its table, isc_no_dup the unique index; each leads
    // to the key's table and columns.
    struct Duplicado {
        long code;
        QRegularExpression name;
        const char* columns;
    };
    static const Duplicado kDuplicados[] = {
        {335544665L, QRegularExpression(QStringLiteral(R"re(constraint "([^"]+)" on table "([^"]+)")re")),
         "select trim(rc.rdb$relation_name), trim(s.rdb$field_name) from rdb$relation_constraints rc "
         "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name where rc.rdb$constraint_name = :N"},
        {335544349L, QRegularExpression(QStringLiteral(R"re(unique index "([^"]+)")re")),
         "select trim(i.rdb$relation_name), trim(s.rdb$field_name) from rdb$indices i "
         "join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name where i.rdb$index_name = :N"},
    };
    QString name, sql;
    for (const Duplicado& k : kDuplicados) {
        if (!e.gdsCodes().contains(k.code))
            continue;
        const QRegularExpressionMatch m = k.name.match(e.engineText());
        if (!m.hasMatch())
            return {};
        name = m.captured(1);
        sql = QString::fromLatin1(k.columns);
        break;
    }
    if (name.isEmpty())
        return {};
    const auto found = d->generatorKeys.constFind(name);
    if (found != d->generatorKeys.constEnd())
        return found.value();
    QString table;
    try {
        const QList<QVariantList> columns = rows(sql, {{"N", name}});
        if (columns.size() == 1) {
            const QString t = columns[0].value(0).toString();
            const QString column = columns[0].value(1).toString();
            const bool identity = !rows("select 1 from rdb$relation_fields f where f.rdb$relation_name = :T and "
                                        "f.rdb$field_name = :C and f.rdb$generator_name is not null",
                                        {{"T", t}, {"C", column}})
                                       .isEmpty();
            const QRegularExpression fills(
                QStringLiteral(R"re(\bNEW\s*\.\s*"?%1"?\s*=\s*(GEN_ID\s*\(|NEXT\s+VALUE\s+FOR\b))re")
                    .arg(QRegularExpression::escape(column)),
                QRegularExpression::CaseInsensitiveOption);
            bool trigger = false;
            for (const QVariantList& r : rows("select t.rdb$trigger_source from rdb$triggers t "
                                              "where t.rdb$relation_name = :T and coalesce(t.rdb$trigger_inactive, 0) = 0",
                                              {{"T", t}}))
                trigger = trigger || fills.match(r.value(0).toString()).hasMatch();
            if (identity || trigger)
                table = t;
        }
    } catch (const DbError&) {
        return {};   // the failure itself is what the user is told about
    }
    d->generatorKeys.insert(name, table);
    return table;
}

Transaction::Transaction(FbConnection& connection) : m_conn(connection)
{
    auto* d = m_conn.d.get();
    if (!d->active) {
        d->active = m_conn.startWriteTransaction();
        d->activeWait = m_conn.lockTimeoutSeconds();
        d->doomed = false;
        m_outer = true;
    }
    ++d->depth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    auto* d = m_conn.d.get();
    --d->depth;
    if (!m_outer)
        return;
    ITransaction* t = d->active;
    d->active = nullptr;
    if (!t)
        return;
    if (d->doomed) {
        m_conn.rollback(t);
        throw DbError("A operação foi desfeita por causa de uma falha anterior.");
    }
    m_conn.commit(t);
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    auto* d = m_conn.d.get();
    --d->depth;
    if (!m_outer) {
        d->doomed = true;
        return;
    }
    ITransaction* t = d->active;
    d->active = nullptr;
    if (t)
        m_conn.rollback(t);
}
