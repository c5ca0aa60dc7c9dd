#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDM_Certificadora;

// "Protocolo Digital": the producer logs in to the certifier chosen last (CPF or CNPJ and password).
// Accepted (result 1) only when the certifier admitted the login.
class Tfrm_Prot_Login : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Prot_Login(QWidget* parent = nullptr, TDM_Certificadora* certificadora = nullptr);

    QLabel* lbl_Entrar;
    QLabel* img_Login;
    QLabel* img_Usuario;
    QLabel* img_Cadeado;
    QLabel* lbl_EsqueciSenha;
    QLineEdit* edt_CPF;
    QLineEdit* edt_Senha;
    QPushButton* btn_Entrar;
    QPushButton* btn_Sair;

    void edt_CPFChange();
    void btn_EntrarClick();

private:
    TDM_Certificadora* m_certificadora;
    // Rewrites a valid login in its punctuated form; true when the box holds a valid CPF or CNPJ.
    bool pontuarLogin();
};
