#include "TestDatabase.h"
#include "core/CriacaoBanco.h"
#include <QDir>
#include <QFile>
#include <QLockFile>

QString TestDatabase::templatePath()
{
    return QDir::tempPath() + "/telva-modelo-" + QString::fromLatin1(CriacaoBanco::impressao()) + ".fdb";
}

TestDatabase::TestDatabase()
{
    const QString tpl = templatePath();
    {
        QLockFile lock(tpl + ".lock");
        lock.setStaleLockTime(0);
        lock.lock();
        if (!QFile::exists(tpl))
            CriacaoBanco::criar(tpl);
    }
    m_path = m_dir.path() + "/Banco.fdb";
    QFile::copy(tpl, m_path);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_conn = std::make_unique<FbConnection>();
    m_conn->setParams(params());
    m_conn->open();
}

TestDatabase::~TestDatabase() { m_conn.reset(); }

ConnectionParams TestDatabase::params() const
{
    ConnectionParams p;
    p.database = m_path;
    return p;
}
