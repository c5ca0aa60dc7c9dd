#pragma once
#include <QList>
#include <QString>

// The nine small registers that describe sanitary products (categories, indications, makers, dosage kinds,
// packages, units, application types and places, vehicles): each is one table with a generated ID and one
// text column (the units also keep an abbreviation). One edit form and one search form serve them all, each
// set up from its row of this table.
namespace CadastrosAuxiliares {

struct Definicao {
    QString classe;            // "Categoria": Tfrm_TratoCategoriaCadastro and Tfrm_TratoCategoriaPesquisa
    QString caixa;             // "Categoria": the boxes edtNCategoria and edtCategoria
    QString tabela;            // "TRAT_CATEGORIA"
    QString alias;             // the table's alias in the edit form's statement
    QString coluna;            // the text column: DESCRICAO, or NOME for the makers
    int largura = 40;          // its width
    QString tituloCadastro;    // caption of the edit form
    QString tituloPesquisa;    // caption of the search form
    QString rotulo;            // the text box's label
    QString sucesso;           // the saved message, before the code
    bool comSigla = false;     // the units: a second box "Sigla" for UND (5 characters)

    QString classeCadastro() const { return "Tfrm_Trato" + classe + "Cadastro"; }
    QString classePesquisa() const { return "Tfrm_Trato" + classe + "Pesquisa"; }
};

// The nine, in the order of the menus.
const QList<Definicao>& todos();
// The one whose edit or search form has this class name; null when none has.
const Definicao* porClasse(const QString& classe);

// What the search form asks and says, the same in all nine.
inline const char* const kEditar = "Deseja Editar o Registro Selecionado?";
inline const char* const kApagar = "Deseja Apagar o Registro Selecionado?";
inline const char* const kExcluido = "Registro Excluído com Sucesso!";

} // namespace CadastrosAuxiliares
