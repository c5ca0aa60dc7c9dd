#pragma once
// A fake of the registry's web service on loopback, answering consultarDadosAnimal in the shapes the
// real service uses (fields inline, or every object as a separate multi-reference element), with SOAP
// faults, slow answers and silence on demand.
#include "FakeHttpServer.h"
#include "core/WebAccess.h"
#include <QMap>

struct FakeAnimal {
    QMap<QString, QString> campos;      // field name -> text (fields left out are not sent)
    int status = 1;
    struct Erro {
        QString codigo, mensagem, pilha;
        QStringList valores;
    };
    QList<Erro> erros;
    bool multiRef = false;              // objects as separate multiRef elements
    QStringList nulos;                  // fields sent as xsi:nil

    // Every field of a registered animal.
    static FakeAnimal completo(const QString& numero);
    // What the registry says about a number it does not know.
    static FakeAnimal desconhecido(const QString& numero);
};

class FakeRegistry {
public:
    static constexpr const char* kPath = "/sisbov_ws_prd/services/WsSISBOV?wsdl";

    explicit FakeRegistry(bool tls = true);
    bool start() { return server.start(); }
    QString endpoint() const { return server.baseUrl() + kPath; }
    // Settings pointing at this fake (login "12345678000199"/"segredo", the program's time limit).
    WebAccess::Configuracao configuracao() const;

    FakeHttpServer server;
    QMap<QString, FakeAnimal> animais;                  // by number; others are unknown
    QMap<QString, FakeHttpResponse> respostasFixas;     // by number: a raw answer (fault, silence, ...)
    int latenciaMs = 0;

    // What was asked, in arrival order.
    QStringList numerosPedidos() const;
    QList<QMap<QString, QString>> argumentos() const;   // usuario, senha, numeroSisbov, operacao, ns

    static QByteArray resposta(const FakeAnimal& a, const QString& dominio = "sisbov.mapa.gov.br");
    static QByteArray falha(const QString& codigo, const QString& texto);
    static QMap<QString, QString> lerPedido(const QByteArray& corpo);
};
