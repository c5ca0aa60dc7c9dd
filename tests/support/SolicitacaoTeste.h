#pragma once
#include <QStringList>

// The header lines of the registry's numbering-request summary, as the tests write it into PDFs.
inline QStringList cabecalhoResumoSolicitacao()
{
    return {"MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO",
            "SECRETARIA DE DEFESA AGROPECUÁRIA",
            "SISBOV - Serviço de Rastreabilidade da Cadeia Produtiva de Bovinos e Bubalinos",
            "Resumo Solicitação de Numeração",
            "Nome Certificadora - CNPJ",
            "Certificadora Brasil Ltda - 12.345.678/0001-90",
            "Período: 01/01/2021 a 31/12/2021",
            "Solicitação Data NIRF - Código - Propriedade Produtor - Nome Faixa Quantidades"};
}
