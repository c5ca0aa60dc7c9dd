/*
 * Fills a fresh database with one fixed set of rows and reads any database back as comparable
 * text. preencher runs every insert through one connection and one transaction, committing only at
 * the end. Rows refer to each other by literal keys 1 and 2, which matches the keys handed out on
 * a new database. conteudo lists the non-system tables, dumps each table's rows as text lines and
 * sorts them. Two databases hold the same data when conteudo returns equal maps for both, so call
 * preencher on an empty database before comparing.
 */
#include "BancoCompleto.h"
#include "data/FbConnection.h"
#include <QDate>
#include <QDateTime>

namespace BancoCompleto {

void preencher(FbConnection& c)
{
    // Binary payload shared by every blob column: 16 bytes from the hex prefix, 3000 zero bytes
    // and "fim", 3019 bytes in all. Because of the zeros and the trailing text, a copy cut short
    // or stopped at the first zero byte shows a different hex string in conteudo.
    const QByteArray foto = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray(3000, '\0') + "fim";
    // Keys left to the triggers come out as 1 and 2 on a new database.
    Transaction tx(c);
    // The SQL literals are decoded as UTF-8 so that the accented text reaches the database intact.
    // Statements without placeholders use the empty default parameter map.
    auto x = [&](const char* sql, const QVariantMap& p = {}) { c.execute(QString::fromUtf8(sql), p); };
    x("insert into proprietarios (nome_pro, cpf_cgc, cidade_pro, estado_pro) "
      "values ('JOÃO DA CONCEIÇÃO', '111.444.777-35', 'SÃO JOSÉ', 'SC')");
    // Only name and document number are given, so the other columns of this second owner stay
    // empty and exercise the null case.
    x("insert into proprietarios (nome_pro, cpf_cgc) values ('MARIA', '222.333.444-05')");
    // This first property gets key 1. Its id_sisbov 5001 is matched by the lista_aptas row below.
    // The second property, key 2, is used as a destination in comunicados.
    x("insert into propriedades (razao_social, nirf, id_sisbov, tipo) "
      "values ('FAZENDA BOA VISTA', '12345678', 5001, 'PROPRIEDADE')");
    x("insert into propriedades (razao_social, tipo, nome_fantasia) values ('FRIGORÍFICO SUL', 'FRIGORIFICO', 'FRISUL')");
    x("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (1, 1, '123.456.789')");
    // The fabricantes key is set explicitly to 1 because solicitacao refers to it as
    // cod_fabricante.
    x("insert into fabricantes (id, razao_social, logobmp, linhas_pagina) values (1, 'BRINCOS SA', :f, 25)", {{"f", foto}});
    x("insert into lista_certificadoras (cnpj, nome, logo) values ('12.345.678/0001-90', 'CERTIFICA', :f)", {{"f", foto}});
    x("insert into lista_aptas (id_sisbov, razao_social, cpf_cgc, uf) values (5001, 'FAZENDA BOA VISTA', '111.444.777-35', 'MS')");
    // The timestamp falls on a leap day and carries milliseconds. conteudo prints timestamps with
    // milliseconds, so a lost fraction or a shifted date shows up as a difference.
    x("insert into lista_fundos (fundo, utilizacoes, data_hora) values (:f, 2, '2024-02-29 23:59:59.123')", {{"f", foto}});
    x("insert into lista_raca (codigo, descricao, foto) values ('ZZ', 'Raça de Teste', :f)", {{"f", foto}});
    x("insert into log_backup (destino) values ('/home/usuário/Backup_01-02-2024__10-00-00.zip')");
    x("insert into proxy (servidor, porta, usuario, senha, local) values ('PROXY', 3128, 'joão', 'sênha', 'ESCRITÓRIO')");
    // Request 900 covers the range 105000000000010 to 105000000000028. Both animals inserted next
    // use exactly these two endpoints and point back to request 900.
    x("insert into solicitacao (solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, sisbov_inicial, "
      "sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora, cod_fabricante, id_tipo_identificador, "
      "manejo_inicial, manejo_final) values (900, '2023-01-10', 1, 1, 105000000000010, 105000000000028, 2, 1, 0, 1, 1, 1, "
      "'000001', '000002')");
    // p_idades holds a short text as bytes, so this blob differs from the shared payload.
    x("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, finalidade, p_idades) "
      "values (1, '2023-03-01', 1, 1, 'PESAGEM', :f)", {{"f", QByteArray("0-12;13-24")}});
    x("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, data_nasc, raca, sexo, status, utilizado, "
      "id_tipo_entrada, id_coleta_entrada, manejo, origem, solicitacao) values (105000000000010, 1, 1, '2022-01-31', "
      "'NE', 'Fêmea', 1, 'USO', 1, 1, '000001', 'S', 900)");
    // The second animal gets only the required columns; the rest stay null.
    x("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, utilizado, solicitacao) "
      "values (105000000000028, 1, 1, 'CERT', 900)");
    x("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) values (1, 1, 1, 'L-1', 'Pasto Ñandu', 'Pasto')");
    x("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (1, 180, 240)");
    // A null origin lot records the animal's first placement, in lot 1.
    x("insert into lote_animais (id_lote_origem, id_lote_destino, nro_sisbov, data, id_coleta) values (null, 1, 105000000000010, '2023-03-01', 1)");
    x("insert into coleta_animais (id_coleta, nro_sisbov, peso, data_hora, manejo) values (1, 105000000000010, 212, '2023-03-01 08:15:30', '000001')");
    x("insert into cadastros (id, cod_propriedade, cod_proprietario, data, id_coleta) values (1, 1, 1, '2023-03-01', 1)");
    x("insert into cadastros_animais (cadastro_id, nro_sisbov, tipo_entrada_id, data_nasc, raca, sexo) values (1, 105000000000010, 1, '2022-01-31', 'NE', 'Fêmea')");
    x("insert into alteracoes (id_alteracao, id_coleta, cod_propriedade, cod_proprietario, data, motivo) values (1, 1, 1, 1, '2023-04-01', 'Correção')");
    x("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, n_data_identificacao, "
      "raca, n_raca, sexo, n_sexo) values (1, 105000000000010, '2022-01-31', '2022-02-01', '2022-06-01', '2022-06-01', 'NE', 'GI', 'Fêmea', 'Fêmea')");
    x("insert into comunicados (id_comunicado, tipo, data_comunicado, origem_cod_propriedade, origem_cod_proprietario, "
      "destino_cod_propriedade, destino_cod_proprietario) values (1, 'Saída para Frigorífico', '2023-05-02', 1, 1, 2, 2)");
    x("insert into comunicados_animais (id_comunicado, nro_sisbov, id_coleta, sexo) values (1, 105000000000010, 1, 'Fêmea')");
    x("insert into comunicados_coletas (id_coleta, id_comunicado) values (1, 1)");
    x("insert into comunicados_gtas (id_comunicado, uf_gta, numero_gta, serie_gta, quantidade_animais, data_emissao, "
      "data_vencimento) values (1, 'MS', '123456', 'A', 1, '2023-05-01', '2023-05-06')");
    // This row gets key 1 from its trigger, and the extratos row below refers to it through id_pdf
    // 1. Later rows likewise rely on trigger keys being 1: the extract, the religar_desligar
    // operation, the alteracaoposse row and the trat rows.
    x("insert into extratos_pdf (pdf, nome_arquivo, origem_pdf) values (:f, 'extrato.pdf', 'DOWNLOAD')", {{"f", foto}});
    x("insert into extratos (id_pdf, cod_propriedade, cod_proprietario, total, machos, femeas, liberacao_padrao) values (1, 1, 1, 1, 0, 1, 'SIM')");
    x("insert into extratos_animais (id_extrato, nro_sisbov, data_nascimento, data_inclusao, raca, sexo, cod_propriedade, "
      "cod_proprietario) values (1, 105000000000010, '2022-01-31', '2022-06-01', 'NELORE', 'Fêmea', 1, 1)");
    x("insert into importacoes (cod_propriedade, cod_proprietario, data_pdf, machos_pdf) values (1, 1, '2023-06-01', 3)");
    x("insert into mortes (id, cod_propriedade, cod_proprietario, data, destino) values (1, 1, 1, '2023-07-01', 'Enterrado')");
    x("insert into mortes_animais (nro_sisbov, tipo, causa, id_morte, sexo, foto_brinco) values (105000000000010, 'NATURAL', 'Raio', 1, 'F', :f)",
      {{"f", foto}});
    x("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data, id_coleta) values (1, 1, 1, '2023-08-01', 1)");
    // The re-identification moves the first animal's number onto the second animal's number; both
    // already exist in animais.
    x("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, sisbov_novo) "
      "values (1, '2023-08-01', 105000000000010, 105000000000028)");
    // The blob here is a newline-terminated list that holds only the first animal's number.
    x("insert into religar_desligar (cod_propriedade, cod_proprietario, tipo, origem, arquivo, id_coleta, sisbov_inicial, sisbov_final) "
      "values (1, 1, 'DESLIGAR', 'LISTA', :f, 1, 105000000000010, 105000000000028)", {{"f", QByteArray("105000000000010\n")}});
    x("insert into religar_desligar_animais (id_operacao, nro_sisbov) values (1, 105000000000010)");
    x("insert into rfid_sisbov (rfid, nro_sisbov, id_coleta) values ('982000000000001', 105000000000010, 1)");
    x("insert into alteracaoposse (cod_propriedade, cod_proprietario, cod_proprietario_destino, motivo, data) values (1, 1, 2, 'Venda', '2023-09-01')");
    x("insert into alteracaoposse_animais (id_alteracaoposse, nro_sisbov, raca, sexo) values (1, 105000000000010, 'NELORE', 'Fêmea')");
    x("insert into trat_categoria (descricao) values ('Vermífugo')");
    x("insert into trat_fabricantes (nome) values ('LABORATÓRIO')");
    x("insert into trat_indicacao (descricao) values ('Parasitas')");
    x("insert into trat_produto_dosagem (descricao) values ('Por peso')");
    x("insert into trat_produto_embalagem (descricao) values ('Frasco')");
    x("insert into trat_produto_localapp (descricao) values ('Pescoço')");
    x("insert into trat_produto_tipoapp (descricao) values ('Injetável')");
    x("insert into trat_produto_unidade (descricao, und) values ('Mililitro', 'ml')");
    x("insert into trat_veiculo (descricao) values ('Oleoso')");
    // All ten lookup ids are 1, the keys the single-row trat tables above received. qtd_dosagem
    // 12.75 covers the decimal case.
    x("insert into trat_produto (nome, id_fabricante, id_indicacao, id_dosagem, id_localapp, id_tipoapp, id_embalagem, "
      "id_veiculo, id_unidade, id_categoria, dias_carencia, qtd_dosagem) values ('IVERMECTINA', 1, 1, 1, 1, 1, 1, 1, 1, 1, 35, 12.75)");
    x("insert into trat_lotes (cod_propriedade, cod_proprietario, data) values (1, 1, '2023-10-01')");
    x("insert into trat_lotes_animais (id_lote_tratamento, nro_sisbov, id_produto) values (1, 105000000000010, 1)");
    // Nothing is committed until this line.
    tx.commit();
}

QMap<QString, QStringList> conteudo(FbConnection& c)
{
    QMap<QString, QStringList> out;
    // Takes user tables only: system flag 0 or null. Views are excluded because they have view
    // BLR. trim removes the padding of the fixed-width name column.
    for (const QVariantList& t : c.rows("select trim(rdb$relation_name) from rdb$relations "
                                        "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null")) {
        const QString tabela = t[0].toString();
        QStringList linhas;
        // The table name is concatenated into the SQL as is. Column order follows the table
        // definition, so both databases must share the schema.
        for (const QVariantList& r : c.rows("select * from " + tabela)) {
            QStringList campos;
            for (const QVariant& v : r) {
                // Nulls get a marker distinct from any empty string. Blobs become hex and
                // timestamps ISO text with milliseconds, so each value compares exactly as text.
                if (v.isNull())
                    campos << "<null>";
                else if (v.typeId() == QMetaType::QByteArray)
                    campos << QString::fromLatin1(v.toByteArray().toHex());
                else if (v.typeId() == QMetaType::QDateTime)
                    campos << v.toDateTime().toString(Qt::ISODateWithMs);
                else
                    campos << v.toString();
            }
            // Example line: "1 | 1 | 1 | 2023-03-01 | 1".
            linhas << campos.join(" | ");
        }
        // Sorting removes any dependence on the order in which the engine returns rows; duplicate
        // rows remain as separate lines.
        linhas.sort();
        // Keying the map by table name makes map equality compare the set of tables as well as
        // their rows.
        out.insert(tabela, linhas);
    }
    return out;
}

} // namespace BancoCompleto
