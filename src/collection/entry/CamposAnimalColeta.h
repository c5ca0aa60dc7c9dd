#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

class Dataset;
class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// The boxes of an animal's data that the registration and the change dialogs share: birth date and age kept in
// step, identification date checked against the collection's date, sex and breed. Dates are typed "dd/mm/yyyy".
class CamposAnimalColeta : public QObject {
    Q_OBJECT
public:
    // `titulo` heads the messages of the save check (the dialog's caption).
    CamposAnimalColeta(QWidget* pai, const QDate& dataColeta, const QStringList& racas, const QString& titulo,
                       const QString& sufixo = {});

    MaskEdit* edtNascimento;     // "Nascimento"
    QLineEdit* edtIdade;         // "Idade" (months)
    MaskEdit* edtIdentificacao;  // "DT Brincagem"
    QComboBox* cbSexo;           // "Macho", "Fêmea"
    QComboBox* cbRaca;           // the breed descriptions

    // Whole months between a birth date and the collection's date, a month counted as 30.4375 days.
    static int meses(const QDate& nascimento, const QDate& dataColeta);
    // The picture (FOTO) of the breed in row `indice` of the breeds (the rows of the breed box's items) in the
    // label, fitted to it; a breed without a picture, or none chosen, says so in words.
    static void mostrarFotoRaca(QLabel* destino, const Dataset& racas, int indice);

    // Birth date and age after leaving one of them ("Data" or "Idade"): the box left wins.
    void SincronizarIdade(const QString& origem);
    // Leaving the birth date: a filled box that is no date is refused (message, focus back); false then.
    bool nascimentoDeixado();
    // Leaving the identification date: no date, or later than the collection's date, is refused.
    bool identificacaoDeixada();

    // The first gap before saving, told with its message and the focus on its box; false when there is one.
    // The identification date is checked here again: a box never left would otherwise reach the database.
    bool validar();

    QDate nascimento() const;
    QDate identificacao() const;
    int idade() const;
    bool temIdade() const;
    void definirNascimento(const QDate& d);
    void definirIdentificacao(const QDate& d);

private:
    QDate m_dataColeta;
    QString m_titulo;
    bool m_avisando = false;
    bool refusar(QWidget* caixa, const QString& texto, const QString& titulo);
};
