#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrl>

// The update description file TelvaEras.INF that the maker publishes beside each new package:
//
//   [Atualizacao]
//   Versao=3.0.52.0
//   Data=15/10/2019                      (optional, dd/mm/yyyy)
//   Arquivo=telva-3.0.52.0.deb           (address of the package, absolute or beside the description)
//   Tamanho=12345678                     (bytes)
//   SHA256=<64 hexadecimal digits>
//   [Novidades]      free text: what is new
//   [Licenca]        free text (optional): a licence the user must accept
//   [Instalacao]     free text (optional): notes on installing the package
//
// The file comes from outside: its size, its lines and every value are bounded, and a package is only
// downloaded when its size and digest are given.
struct UpdateDescription {
    QString versao;
    QDate data;
    QUrl arquivo;
    qint64 tamanho = 0;
    QByteArray sha256;   // lower-case hexadecimal
    QString novidades;
    QString licenca;
    QString instalacao;

    static constexpr qsizetype kTamanhoMaximo = 64 * 1024;

    // Reads a description fetched from `endereco` (relative package addresses are taken from there).
    // False, with the reason in Portuguese, when it cannot be used.
    static bool ler(const QByteArray& texto, const QUrl& endereco, UpdateDescription& d, QString* erro);
    // Compares dotted versions ("3.0.51.3" < "3.0.52"; missing parts count as 0): negative, 0 or positive.
    // *ok is false when either text is not a version.
    static int compararVersoes(const QString& a, const QString& b, bool* ok = nullptr);
    static bool versaoValida(const QString& v);
    // How to install the downloaded package by hand (where the wizard cannot hand it to the installer).
    QString instrucoes(const QString& arquivoBaixado) const;
    // The command that installs a .deb package as administrator, its path quoted for a terminal's shell.
    static QString comandoInstalacao(const QString& pacote);
    // A package apt-get installs: its name ends in ".deb", in lower case (apt-get takes "x.DEB" for the name of a
    // package to fetch, not for a file).
    static bool pacoteDebian(const QString& arquivo) { return arquivo.endsWith(QLatin1String(".deb")); }
};
