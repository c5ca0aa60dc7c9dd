#pragma once
// A large rowset member as a collection package carries its animals: the nineteen columns of "Animais_<id>.xml"
// with the values a herd has, one row per animal, written as the program writes rowsets.
#include <QByteArray>

namespace MembroGrande {

inline qint64 numero(int i) { return 105000000000000LL + qint64(i) * 10; }

inline QByteArray animais(int linhas)
{
    QByteArray x = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                   "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
                   "xmlns:z='#RowsetSchema'>\r\n  <s:Schema id='RowsetSchema'>\r\n"
                   "    <s:ElementType name='row' content='eltOnly' rs:updatable='true'>\r\n";
    struct Coluna {
        const char* nome;
        const char* tipo;
    } const colunas[] = {{"nro_sisbov", "i8"},      {"data_nasc", "date"},     {"data_inclusao", "date"},
                         {"data_identificacao", "date"}, {"data_liberacao", "date"}, {"data_ocorrencia", "date"},
                         {"raca", "string"},        {"sexo", "string"},        {"status", "int"},
                         {"registro", "string"},    {"atualizou", "string"},   {"solicitacao", "string"},
                         {"utilizado", "string"},   {"id_tipo_entrada", "int"}, {"origem", "string"},
                         {"pagina", "int"},         {"pagina_linha", "int"},   {"manejo", "string"},
                         {"nro_anca", "string"}};
    int n = 1;
    for (const Coluna& c : colunas)
        x += QByteArray("      <s:AttributeType name='") + c.nome + "' rs:number='" + QByteArray::number(n++) +
             "' rs:nullable='true' rs:writeunknown='true'>\r\n        <s:datatype dt:type='" + c.tipo +
             "' dt:maxLength='20' />\r\n      </s:AttributeType>\r\n";
    x += "      <s:extends type='rs:rowbase' />\r\n    </s:ElementType>\r\n  </s:Schema>\r\n  <rs:data>\r\n";
    x.reserve(x.size() + qsizetype(linhas) * 290 + 32);
    for (int i = 0; i < linhas; ++i) {
        const QByteArray nro = QByteArray::number(numero(i));
        x += "    <z:row nro_sisbov='";
        x += nro;
        x += "' data_nasc='2022-01-10' data_inclusao='2022-03-01' data_identificacao='2022-03-01' "
             "data_liberacao='2022-06-01' raca='NE' sexo='Macho' status='1' registro='S' solicitacao='123' "
             "utilizado='USO' id_tipo_entrada='1' origem='SE' pagina='3' pagina_linha='";
        x += QByteArray::number(i % 40);
        x += "' manejo='";
        x += nro.mid(8, 6);
        x += "' />\r\n";
    }
    x += "  </rs:data>\r\n</xml>\r\n";
    return x;
}

} // namespace MembroGrande
