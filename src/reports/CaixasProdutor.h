#pragma once
#include <QString>

class EditButton;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

// The producer x farm boxes of a screen: "#" (the producer's code), "CPF/CNPJ" where the screen shows it,
// "Proprietário" with the chooser's button, "#" (the farm's code), "ID Sisbov" and "Propriedade Rural".
// A search types into them or fills them from the producer x farm chooser; a header only shows what the
// chooser gave. Screens take these as their own boxes (tests and the road driver find them by name).
struct CaixasProdutor {
    QLineEdit* edtNProprietario = nullptr;
    QLineEdit* edtCGC = nullptr;   // null where the screen has no CPF/CNPJ box
    EditButton* edtProprietario = nullptr;
    QLineEdit* edtNPropriedade = nullptr;
    QLineEdit* edtIDSisbov = nullptr;
    QLineEdit* edtPropriedade = nullptr;

    // The boxes of a search under `pai`, made in the order Tab goes through them: codes in digits, names
    // in upper case; `digitosIdSisbov` is as many digits as the screen's farm identifier takes.
    void criarCaixasFiltro(QWidget* pai, bool cpfCgc, int digitosIdSisbov = 18);
    // "Dados Principais": every box read-only in one row under its caption, filled by the chooser only.
    QGroupBox* criarCaixasCabecalho(QWidget* pai);

    // Where the boxes go in a grid of captioned boxes (each row of boxes takes two grid rows). In one row
    // they stand side by side from the first column; in two, "#", CPF/CNPJ and the producer stand above
    // "#", "ID Sisbov" and the farm. The CPF/CNPJ and the two names span the grid columns given, the names
    // under the screen's captions.
    struct Disposicao {
        bool duasLinhas = false;
        int colunasCpf = 1;
        int colunasProprietario = 2;
        int colunasPropriedade = 2;
        QString proprietario = QStringLiteral("Proprietário");
        QString propriedade = QStringLiteral("Propriedade Rural");
    };
    void dispor(QGridLayout* g, const Disposicao& d) const;

    enum class Consultas { Manter, Fechar };
    // Opens the producer x farm chooser over every farm ("N") or the certified ones only ("S") and puts the
    // chosen pair in the boxes; false when nothing was chosen. `Fechar` first closes the shared queries
    // (and empties the grids that show them), as a screen that starts over does.
    bool escolherProdutor(const QString& somenteCertificadas, Consultas consultas) const;
    // "Somente Propriedades Certificadas?", Yes by default: the hand-over value the chooser reads.
    static QString perguntarCertificadas(const QString& titulo, QWidget* tela);

    void limpar() const;
    qint64 codProprietario() const;
    qint64 codPropriedade() const;
};
