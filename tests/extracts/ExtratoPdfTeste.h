#pragma once
// An extract of living animals as the registry prints it, written as a PDF: page headers, the farm block,
// the producer, the animal lines (as ExtratoTeste::animal gives them), the totals and the page footer.
#include "ExtratoTeste.h"
#include "PdfFixture.h"

struct ExtratoPdfTeste {
    struct Produtor {
        QString nome, cgc;
        int primeiro = 1, quantos = 1;   // animals primeiro .. primeiro + quantos - 1
    };
    // The farm block as the page text gives it back; empty: name, NIRF and identifier drawn as three cells on
    // one baseline ("Fazenda São João", 12345678, 1234567).
    QStringList linhasPropriedade;
    QString certificadora = QStringLiteral("Certificadora Brasil Ltda");
    QList<Produtor> produtores;
    int porPagina = 30;

    static QString raca(int n) { return n % 3 ? QStringLiteral("Nelore") : QStringLiteral("Aberdeen Angus"); }
    static QString sexo(int n) { return n % 2 ? QStringLiteral("Fêmea") : QStringLiteral("Macho"); }

    bool gravar(const QString& caminho) const
    {
        PdfFixture f;
        int pagina = 0;
        auto cabecalho = [&](const Produtor& p) {
            if (pagina > 0)
                f.pageBreak();
            ++pagina;
            f.line("MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO")
                .line("Extrato de Animais Vivos")
                .line("Contempla: Vivos Não contempla: Mortos/Desligados")
                .line("Entidade Certificadora: " + certificadora)
                .line("Propriedade de Localização");
            if (linhasPropriedade.isEmpty())
                f.columns({"Propriedade: Fazenda São João", "Nirf / Incra: 12345678", "Cód. Propriedade: 1234567"}, 10);
            else
                f.lines(linhasPropriedade);
            f.columns({"Município: Poxoréu", "UF: MT"}, 30)
                .line("Proprietário dos Animais (Produtor)")
                .columns({"Nome: " + p.nome, "CPF/CNPJ: " + p.cgc}, 30)
                .line("Animais Vivos")
                .columns({"Nº Sisbov", "Data Nasc.", "Raça", "Sexo", "Data Inclusão", "Invent."}, 8);
        };
        for (const Produtor& p : produtores) {
            cabecalho(p);
            int naPagina = 0, femeas = 0;
            for (int n = p.primeiro; n < p.primeiro + p.quantos; ++n) {
                if (naPagina == porPagina) {
                    f.line(QStringLiteral("Página %1").arg(pagina));
                    cabecalho(p);
                    naPagina = 0;
                }
                const QDate nascimento = ExtratoTeste::animal(ExtratoTeste::relacao(0, {}, {}), n).DT_NASCIMENTO;
                f.columns({QString::number(ExtratoTeste::numero(n)), nascimento.toString("dd/MM/yyyy"), raca(n), sexo(n),
                           "03/04/2020", "S"},
                          8);
                femeas += n % 2;
                ++naPagina;
            }
            f.line(QStringLiteral("Total Fêmea: %1 Total Macho: %2").arg(femeas).arg(p.quantos - femeas));
            f.line(QStringLiteral("Página %1").arg(pagina));
        }
        return f.write(caminho);
    }
};
