#include "ProxyCadastro.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <QVariant>

namespace ProxyCadastro {

int gravar(FbConnection& conexao, const Dados& d)
{
    const QString servidor = d.servidor.trimmed();
    if (servidor.isEmpty())
        throw DbError(QString("Informe o servidor do proxy."));
    if (d.porta <= 0 || d.porta > 65535)
        throw DbError(QString("A porta do proxy deve ser um número de 1 a 65535."));

    Transaction tx(conexao);
    const QVariant duplicado = conexao.scalar(
        "select first 1 ID from PROXY where upper(trim(SERVIDOR)) = upper(:SERVIDOR) and PORTA = :PORTA"
        " and ID <> :ID order by ID",
        {{"SERVIDOR", servidor}, {"PORTA", d.porta}, {"ID", d.id}});
    const bool haDuplicado = duplicado.isValid() && !duplicado.isNull();
    if (d.id != 0 && haDuplicado)
        throw DbError(QString("Já existe outro proxy com o servidor %1 e a porta %2. Nada foi alterado.")
                          .arg(servidor)
                          .arg(d.porta));
    const QVariantMap valores{{"LOCAL", d.local}, {"SERVIDOR", servidor}, {"PORTA", d.porta},
                              {"USUARIO", d.usuario}, {"SENHA", d.senha}};
    int id = d.id != 0 ? d.id : (haDuplicado ? duplicado.toInt() : 0);
    if (id != 0) {
        QVariantMap p = valores;
        p.insert("ID", id);
        const qint64 n = conexao.execute("update PROXY set LOCAL = :LOCAL, SERVIDOR = :SERVIDOR, PORTA = :PORTA,"
                                         " USUARIO = :USUARIO, SENHA = :SENHA where ID = :ID",
                                         p);
        if (n != 1)
            throw DbError(QString("O proxy escolhido não existe mais (outro usuário pode tê-lo excluído). "
                                            "Nada foi alterado."));
    } else {
        id = conexao
                 .scalar("insert into PROXY (LOCAL, SERVIDOR, PORTA, USUARIO, SENHA)"
                         " values (:LOCAL, :SERVIDOR, :PORTA, :USUARIO, :SENHA) returning ID",
                         valores)
                 .toInt();
    }
    tx.commit();
    return id;
}

} // namespace ProxyCadastro
