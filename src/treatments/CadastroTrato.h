#pragma once
#include "CadastrosAuxiliares.h"
#include "registers/PadraoCadastro.h"

class QLineEdit;

// The edit form of one of the nine product lookups: the code (shown, never typed), the text in upper case
// and, for the units, the abbreviation. New rows and edits as every register's edit form.
class CadastroTrato : public PadraoCadastro {
    Q_OBJECT
public:
    explicit CadastroTrato(const CadastrosAuxiliares::Definicao& definicao, QWidget* parent = nullptr);

    const CadastrosAuxiliares::Definicao& definicao() const { return m_def; }

    QLineEdit* edtCodigo;   // edtN + the register's word ("edtNCategoria")
    QLineEdit* edtTexto;    // edt + the word ("edtCategoria")
    QLineEdit* edtUND = nullptr;

private:
    CadastrosAuxiliares::Definicao m_def;
};
