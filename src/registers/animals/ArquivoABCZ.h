#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The fixed-width text file the zebu breed registry (ABCZ) takes in: one line of 56 characters per animal.
namespace ArquivoABCZ {

struct Animal {
    QString registro;        // the animal's herd-book registration ("AB 1234")
    QString sexo;
    QDate nascimento;
    QString racaDescricao;   // the breed's description in the breed list
    qint64 nroSisbov = 0;
};

// The registry's three-digit code of a breed, compared whole and without regard to accents and case
// ("Guzerá" is "GUZERA"); "" when the registry has no code for it.
QString codigoRaca(const QString& descricao);

// One line (without its line break): registration letters, two blanks, registration digits, sex, birth
// date, breed code, SISBOV number, the certifier's CNPJ digits and "PO", each field padded with blanks or
// cut to its width.
QString linha(const Animal& a, const QString& cnpj);

// Every line in Windows-1252, each ended by carriage return and line feed.
QByteArray conteudo(const QList<Animal>& animais, const QString& cnpj);

// "Arquivo ABCZ Dia dd-mm-yyyy.txt"
QString nomeSugerido(const QDate& hoje);

// Writes the file whole or not at all; false with the reason in `erro`.
bool gravar(const QString& caminho, const QByteArray& dados, QString* erro);

} // namespace ArquivoABCZ
