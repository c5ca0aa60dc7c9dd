// The death notice routines without a window: saving, editing, deleting, the date checks, the range
// selection and the ear-tag photos.
#include "MortesFixture.h"
#include "widgets/Clock.h"
#include <QFile>
#include <QTemporaryDir>

using Mortes::AnimalMorto;
using Mortes::Notificacao;

namespace {
// Drives the death-notice routines of Mortes against the fixture's connection c. gravar saves a
// new notice, or edits one when given its id, and excluir deletes it. conferirDatas turns a death
// date into the sentences it breaks, the disponiveis functions pick living animals by range, and
// the photo functions read, store and clear ear-tag pictures. The fixture subclass adds retrato, a
// text snapshot of every animal and every death row. The refusal and failure tests take it before
// a call and compare it after, showing that a refused or broken save leaves no trace. Refusals
// come back as DbError.
QByteArray jpeg(int largura, int altura) { return imagemDeTeste(largura, altura); }
} // namespace

class MortesRotinas : public MortesFixture {
protected:
    // Every animal's status and pair, and every death row, to compare before and after.
    QStringList retrato()
    {
        QStringList r;
        // Sorted by number so that two snapshots of the animals differ only when some animal's
        // status, producer or farm changed.
        for (const QVariantList& l : c.rows("select nro_sisbov, status, cod_proprietario, cod_propriedade from animais "
                                            "order by nro_sisbov"))
            r << emTexto(l).join(' ');
        // The left join keeps a notice without animal rows in the snapshot as one line, and
        // sorting by notice and number makes the result independent of insertion order.
        for (const QVariantList& l : c.rows("select m.id, m.data, m.destino, ma.nro_sisbov, ma.tipo, ma.causa, "
                                            "ma.data_morte, ma.sexo, ma.idade, ma.id from mortes m left join "
                                            "mortes_animais ma on ma.id_morte = m.id order by m.id, ma.nro_sisbov"))
            r << emTexto(l).join(' ');
        return r;
    }
};

TEST_F(MortesRotinas, TaggedAnimalsAreMarkedDeadAndTheirRowsKeepTheDeathAndTheManagementNumber)
{
    // n[3] gets its own date and cause, while n[0] takes the ones morto fills in, which the first
    // row below expects as 02/05/2024 and Septicemia.
    const int id = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[3], QDate(2024, 4, 30), "Pleuropneumonia")}));
    ASSERT_GT(id, 0);
    EXPECT_EQ(emTexto(c.rows("select cod_proprietario, cod_propriedade, data, destino, id_prot from mortes").value(0)),
              QStringList({"1", "10", "2024-05-03", "ENTERRADO", "0"}));
    const auto linhas = c.rows("select nro_sisbov, manejo, tipo, causa, data_morte, sexo, idade from mortes_animais "
                               "where id_morte = :id order by nro_sisbov",
                               {{"id", id}});
    ASSERT_EQ(linhas.size(), 2);
    // The management number is the six digits starting at index 8 of the 15-digit number, and a
    // tagged row leaves sex and age empty.
    EXPECT_EQ(emTexto(linhas[0]), QStringList({QString::number(n[0]), QString::number(n[0]).mid(8, 6), "NATURAL",
                                               "Septicemia", "2024-05-02", "", ""}));
    EXPECT_EQ(emTexto(linhas[1]).mid(3, 2), QStringList({"Pleuropneumonia", "2024-04-30"}));
    EXPECT_EQ(status(n[0]), 3);
    EXPECT_EQ(status(n[3]), 3);
    EXPECT_EQ(status(n[1]), 1);
    // Eleven animals still belong to producer 1 on farm 10, so the save changes only the status
    // and moves nobody.
    EXPECT_EQ(contar("select count(*) from animais where cod_propriedade = 10 and cod_proprietario = 1"), 11)
        << "the animals stay at their farm";
}

TEST_F(MortesRotinas, UntaggedAnimalsAreStoredUnderPseudoNumbersBelow9999WithTheirSexAndAge)
{
    // An untagged animal is given by a pseudo-number, a sex and an age; kMaximoSemBrinco is stored
    // as 9998, and both age 0 and an empty sex are kept.
    const int id = Mortes::gravar(c, notificacao({semBrinco(1, "M", 3), semBrinco(2, "F", 0),
                                                  semBrinco(Mortes::kMaximoSemBrinco, "", 14)}));
    const auto linhas = c.rows("select nro_sisbov, manejo, sexo, idade, causa from mortes_animais where id_morte = :id "
                               "order by nro_sisbov",
                               {{"id", id}});
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(emTexto(linhas[0]), QStringList({"1", "", "M", "3", "Afogamento"}));
    EXPECT_EQ(emTexto(linhas[1]), QStringList({"2", "", "F", "0", "Afogamento"}));
    EXPECT_EQ(emTexto(linhas[2]), QStringList({"9998", "", "", "14", "Afogamento"}));
    EXPECT_EQ(contar("select count(*) from animais where nro_sisbov < 9999"), 0) << "no register row is made for them";
}

TEST_F(MortesRotinas, RefusedNoticesLeaveEverythingAsItWas)
{
    AnimalMorto semCausa = morto(n[1]);
    // A cause of one blank counts as missing: the case below gets the same refusal as a row with
    // no cause.
    semCausa.causa = " ";
    // One letter wider than kTamanhoCausa; the expected message states the limit as 80 letters.
    const QString causaLonga(Mortes::kTamanhoCausa + 1, 'A');
    struct Caso {
        const char* nome;
        QList<AnimalMorto> animais;
        QString trecho;
    };
    // Each case lists a notice's animals and a fragment the DbError message must contain, and a
    // case that saves is a failure. Several cases put a valid n[0] before the bad animal, so
    // n[0]'s changes must go too. Death on the very birth or identification date is refused, and
    // 9999 is refused as an unknown animal rather than taken as a pseudo-number.
    const QList<Caso> casos = {
        {"another producer's animal", {morto(n[0]), morto(outraFazenda)}, "Animal não encontrado para este produtor"},
        {"an animal already dead", {morto(n[0]), morto(jaMorto)}, "não está mais vivo neste produtor e propriedade"},
        {"a number no animal has", {morto(sisbovCompleto(10500000009999LL))}, "Animal não encontrado"},
        {"9999 is not a pseudo-number", {morto(9999)}, "Animal não encontrado"},
        {"death on the birth date", {morto(n[0], QDate(2023, 1, 10))}, "Data da Morte Menor que a Data de Nascimento: 10/01/2023"},
        {"death on the identification date", {morto(n[0], QDate(2023, 3, 1))},
         "Data da Morte Menor que a Data de Identificação: 01/03/2023"},
        {"the same animal twice", {morto(n[0]), morto(n[0])}, "repetido na lista"},
        {"a row without cause", {morto(n[0]), semCausa}, "sem data, tipo ou causa"},
        {"a cause wider than its column", {morto(n[0], QDate(2024, 5, 2), causaLonga)}, "causa com mais de 80 letras"},
        {"an untagged animal of sex X", {semBrinco(1, "X", 2)}, "sexo deve ser M ou F"},
        {"a negative age", {semBrinco(1, "M", -1)}, "idade inválida"},
        {"number zero", {morto(0)}, "número inválido"},
        {"no animal at all", {}, "Não há animais para gravar"},
    };
    const QStringList antes = retrato();
    for (const Caso& caso : casos) {
        try {
            Mortes::gravar(c, notificacao(caso.animais));
            ADD_FAILURE() << caso.nome << ": saved";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(caso.trecho)) << caso.nome << ": " << e.message().toStdString();
        }
        EXPECT_EQ(retrato(), antes) << caso.nome;
    }
}

// A death not yet come is refused, tagged or not, whichever way the notice arrives; today is accepted.
TEST_F(MortesRotinas, ADeathAfterTodayIsRefused)
{
    // Today is pinned at 20/05/2024, 23:59, a minute before the refused date begins.
    Clock::setFixed(QDateTime(QDate(2024, 5, 20), QTime(23, 59)));
    const QDate amanha(2024, 5, 21);
    const QStringList antes = retrato();
    // The tagged and the untagged case each put the valid n[1] first, so the refusal must also
    // drop n[1]'s change, which the snapshot checks.
    for (const AnimalMorto& a : {morto(n[0], amanha), semBrinco(1, "M", 2)}) {
        AnimalMorto futuro = a;
        futuro.dataMorte = amanha;
        try {
            Mortes::gravar(c, notificacao({morto(n[1]), futuro}));
            ADD_FAILURE() << futuro.numero << ": saved";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("data da morte (21/05/2024) posterior a hoje")) << e.message().toStdString();
        }
        EXPECT_EQ(retrato(), antes);
    }
    // conferirDatas reports the same rule as a sentence but quotes today's date, while the save's
    // message quotes the death date.
    EXPECT_EQ(Mortes::conferirDatas(c, 1, 10, n[0], amanha),
              QStringList{"Data da Morte Maior que a Data de Hoje: 20/05/2024"});
    EXPECT_TRUE(Mortes::conferirDatas(c, 1, 10, n[0], QDate(2024, 5, 20)).isEmpty());
    Mortes::gravar(c, notificacao({morto(n[0], QDate(2024, 5, 20))}));
    EXPECT_EQ(status(n[0]), 3);
    Clock::setFixed(QDateTime());
}

// A database whose death numbering lags behind its notices: the save says which numbering is behind
// instead of blaming another user, and keeps nothing.
TEST_F(MortesRotinas, ANumberingBehindTheStoredNoticesIsNamedAndNothingIsKept)
{
    const int id = Mortes::gravar(c, notificacao({morto(n[0])}));
    // Sets the generator back below the stored id, so a following number can land on a notice
    // already stored.
    c.execute("alter sequence MORTES_ID_MORTE_G restart with " + QString::number(id - 1));
    const QStringList antes = retrato();
    try {
        Mortes::gravar(c, notificacao({morto(n[1])}));
        ADD_FAILURE() << "saved under a number in use";
    } catch (const DbError& e) {
        // The error names MORTES as the table behind the numbering and is not classed as a
        // conflict between users.
        EXPECT_FALSE(e.isConcurrencyConflict());
        EXPECT_EQ(e.generatorBehindTable(), "MORTES");
        EXPECT_TRUE(e.userText().startsWith("A numeração automática da tabela MORTES")) << e.userText().toStdString();
    }
    EXPECT_EQ(retrato(), antes);
}

TEST_F(MortesRotinas, AnimalWithALaterChangeAndALaterEntryHereGetsBothSentencesInOrder)
{
    // A change record for n[2] dated 10/05/2024 on farm 10 of producer 1, later than any of the
    // animal's own dates.
    c.execute("insert into alteracoes (id_alteracao, cod_propriedade, cod_proprietario, data) values (1, 10, 1, '2024-05-10')");
    c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, "
              "n_data_identificacao, raca, n_raca, sexo, n_sexo) values (1, :n, '2023-01-10', '2023-01-10', "
              "'2023-03-01', '2023-03-01', 'NE', 'NE', 'Macho', 'Macho')",
              {{"n", qlonglong(n[2])}});
    // Entries: one here on 12/05/2024, a later one at another farm that does not count.
    c.execute("insert into comunicados (id_comunicado, tipo, destino_cod_propriedade, destino_cod_proprietario, "
              "destino_data_chegada) values (1, 'Entrada por Compras', 10, 1, '2024-05-12')");
    // The second purchase reaches farm 11 of producer 2 on a later date; the sentences below show
    // it is ignored.
    c.execute("insert into comunicados (id_comunicado, tipo, destino_cod_propriedade, destino_cod_proprietario, "
              "destino_data_chegada) values (2, 'Entrada por Compras', 11, 2, '2024-06-30')");
    for (int com : {1, 2})
        c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov) values (:c, :n)",
                  {{"c", com}, {"n", qlonglong(n[2])}});

    // A death on 01/05/2024 falls before only the change and the entry here, so two sentences come
    // back, change first.
    EXPECT_EQ(Mortes::conferirDatas(c, 1, 10, n[2], QDate(2024, 5, 1)),
              QStringList({"Data da Morte Menor que a Data de Alteração: 10/05/2024",
                           "Data da Morte Menor que a Data de Entrada: 12/05/2024"}));
    // A death on the birth date breaks every rule. A date equal to the death counts, and the order
    // is birth, inclusion, identification, change, entry.
    EXPECT_EQ(Mortes::conferirDatas(c, 1, 10, n[2], QDate(2023, 1, 10)),
              QStringList({"Data da Morte Menor que a Data de Nascimento: 10/01/2023",
                           "Data da Morte Menor que a Data de Inclusão: 01/02/2023",
                           "Data da Morte Menor que a Data de Identificação: 01/03/2023",
                           "Data da Morte Menor que a Data de Alteração: 10/05/2024",
                           "Data da Morte Menor que a Data de Entrada: 12/05/2024"}));
    EXPECT_TRUE(Mortes::conferirDatas(c, 1, 10, n[2], QDate(2024, 5, 13)).isEmpty()) << "the day after the last date";
    // A missing date adds nothing.
    c.execute("update animais set data_nasc = null, data_inclusao = null, data_identificacao = null where nro_sisbov = :n",
              {{"n", qlonglong(n[3])}});
    // With its birth, inclusion and identification dates null, n[3] has nothing to compare, so
    // even a death in 2000 passes.
    EXPECT_TRUE(Mortes::conferirDatas(c, 1, 10, n[3], QDate(2000, 1, 1)).isEmpty());
    // Producer 2 does not hold n[3] on farm 10, so only the not-found sentence comes back.
    EXPECT_EQ(Mortes::conferirDatas(c, 2, 10, n[3], QDate(2024, 1, 1)),
              QStringList({"Animal não encontrado para este produtor e propriedade!"}));
}

TEST_F(MortesRotinas, AFailureInTheMiddleOfTheSaveLeavesNothing)
{
    const QStringList antes = retrato();
    // The connection fails on the third animal: what the first two wrote goes too.
    int chamadas = 0;
    // The callback gets each animal's position. Three calls with the throw on position 3 show that
    // positions start at 1 and that the third animal's failure ends the save.
    EXPECT_THROW(Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1]), morto(n[2]), morto(n[3])}),
                                [&](int, int posicao) {
                                    ++chamadas;
                                    if (posicao == 3)
                                        throw DbError("Conexão perdida.");
                                }),
                 DbError);
    EXPECT_EQ(chamadas, 3);
    EXPECT_EQ(retrato(), antes);
    // An animal refused at the end undoes the rows written before it.
    EXPECT_THROW(Mortes::gravar(c, notificacao({morto(n[0]), semBrinco(1, "M", 2), morto(jaMorto)})), DbError);
    EXPECT_EQ(retrato(), antes);
}

TEST_F(MortesRotinas, EditingKeepsPhotosOfTheRowsThatStayAndBringsRemovedAnimalsBackToLife)
{
    // Four rows, one of them the untagged pseudo-number 1; photos go to n[0]'s row and to that
    // untagged row.
    const int id = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1]), morto(n[2]), semBrinco(1, "F", 4)}));
    const QByteArray foto = jpeg(40, 30);
    const int linhaA = idLinha(id, n[0]);
    Mortes::gravarFoto(c, linhaA, foto);
    Mortes::gravarFoto(c, idLinha(id, 1), foto);

    // Saved under the same id: n[0] changes date and cause, n[1] stays, n[2] is dropped, n[4]
    // joins, and the untagged 1 changes sex and age.
    Notificacao editada = notificacao({morto(n[0], QDate(2024, 5, 1), "Traumatismo/Fratura"), morto(n[1]), morto(n[4]),
                                       semBrinco(1, "M", 5)},
                                      id);
    editada.destino = "QUEIMADO";
    // An edit returns the id it was given instead of adding a notice, as the count of mortes below
    // confirms.
    EXPECT_EQ(Mortes::gravar(c, editada), id);
    // n[0]'s row keeps its row id and, with it, its photo; the untagged row keeps its photo too,
    // though its sex and age change.
    EXPECT_EQ(idLinha(id, n[0]), linhaA);
    EXPECT_EQ(c.scalar("select foto_brinco from mortes_animais where id = :id", {{"id", linhaA}}).toByteArray(), foto);
    EXPECT_EQ(c.scalar("select foto_brinco from mortes_animais where nro_sisbov = 1").toByteArray(), foto);
    EXPECT_EQ(emTexto(c.rows("select causa, data_morte from mortes_animais where id = :id", {{"id", linhaA}}).value(0)),
              QStringList({"Traumatismo/Fratura", "2024-05-01"}));
    EXPECT_EQ(emTexto(c.rows("select sexo, idade from mortes_animais where nro_sisbov = 1").value(0)),
              QStringList({"M", "5"}));
    EXPECT_EQ(c.scalar("select destino from mortes where id = :id", {{"id", id}}).toString(), "QUEIMADO");
    EXPECT_EQ(status(n[2]), 1) << "taken out of the notice";
    EXPECT_EQ(status(n[4]), 3) << "added to the notice";
    EXPECT_EQ(status(n[0]), 3);
    EXPECT_EQ(contar("select count(*) from mortes_animais where id_morte = :id", {{"id", id}}), 4);
    EXPECT_EQ(contar("select count(*) from mortes"), 1);
}

TEST_F(MortesRotinas, ANoticeFiledWithTheProtocolIsNeitherEditedNorDeleted)
{
    const int id = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1])}));
    c.execute("update mortes set id_prot = 77 where id = :id", {{"id", id}});
    const QStringList antes = retrato();
    // Edit and delete get the same two sentences and change nothing.
    for (const char* acao : {"edit", "delete"}) {
        try {
            if (QByteArray(acao) == "edit")
                Mortes::gravar(c, notificacao({morto(n[0])}, id));
            else
                Mortes::excluir(c, id);
            ADD_FAILURE() << acao << " went through";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("já foi enviada ao Protocolo Digital (protocolo 77)"))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("Remova antes o vínculo com o protocolo"));
        }
        EXPECT_EQ(retrato(), antes) << acao;
    }
    EXPECT_EQ(Mortes::idProt(c, id), 77);
    // With id_prot back at 0, the link is gone and the delete goes through.
    c.execute("update mortes set id_prot = 0 where id = :id", {{"id", id}});
    EXPECT_NO_THROW(Mortes::excluir(c, id)) << "once unlinked it can go";
}

TEST_F(MortesRotinas, DeletingBringsTheAnimalsBackExactlyAsTheyWereBeforeTheNotice)
{
    const QStringList antes = retrato();
    const int id = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1]), morto(n[2]), semBrinco(1, "M", 2),
                                                  semBrinco(2, "F", 3)}));
    const Mortes::ResultadoExclusao r = Mortes::excluir(c, id);
    // linhas counts every row removed, 5, while reativados counts only the 3 tagged animals set
    // alive again, since pseudo-numbers have no animal row.
    EXPECT_EQ(r.linhas, 5);
    EXPECT_EQ(r.reativados, 3);
    EXPECT_EQ(retrato(), antes);
    EXPECT_THROW(Mortes::excluir(c, id), DbError) << "it is gone";
}

TEST_F(MortesRotinas, DeletingLeavesDeadWhatAnotherNoticeOrAnotherActionHoldsNow)
{
    const int id = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1])}));
    // A notice kept from an older database holds n[0] too; n[1] left the farm since (status 4).
    c.execute("insert into mortes (id, cod_propriedade, cod_proprietario, data) values (900, 10, 1, '2024-05-20')");
    c.execute("insert into mortes_animais (id_morte, nro_sisbov, tipo, causa) values (900, :n, 'NATURAL', 'X')",
              {{"n", qlonglong(n[0])}});
    c.execute("update animais set status = 4 where nro_sisbov = :n", {{"n", qlonglong(n[1])}});
    // Neither animal returns: n[0] is still in notice 900 and n[1] is no longer dead, so
    // reativados is 0.
    EXPECT_EQ(Mortes::excluir(c, id).reativados, 0);
    EXPECT_EQ(status(n[0]), 3);
    EXPECT_EQ(status(n[1]), 4);
    // An animal another notice holds cannot go into a new one.
    c.execute("update animais set status = 1 where nro_sisbov = :n", {{"n", qlonglong(n[0])}});
    try {
        Mortes::gravar(c, notificacao({morto(n[0])}));
        ADD_FAILURE() << "saved twice";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("já está na morte Nº 900")) << e.message().toStdString();
    }
}

TEST_F(MortesRotinas, RangesAreSelectedFromTheDatabase)
{
    auto numeros = [](const QList<Mortes::AnimalDisponivel>& l) {
        QList<qint64> r;
        for (const auto& a : l)
            r << a.numero;
        return r;
    };
    // The registry's whole numbering in one range: only this farm's living animals come back, in order.
    EXPECT_EQ(numeros(Mortes::disponiveisDaFaixa(c, 1, 10, 105000000000000LL, 105999999999999LL)), n);
    // Ends given high to low are swapped: n[5] to n[2] gives the four animals n[2] to n[5].
    EXPECT_EQ(numeros(Mortes::disponiveisDaFaixa(c, 1, 10, n[5], n[2])), n.mid(2, 4)) << "ends in reverse order";
    EXPECT_TRUE(Mortes::disponiveisDaFaixa(c, 2, 10, n[0], n[9]).isEmpty());
    // Management ranges compare the six-digit text, also when reversed; 000103 to 000108 gives six
    // animals starting at n[2], so n[2] carries 000103.
    const QList<Mortes::AnimalDisponivel> manejos = Mortes::disponiveisDoManejo(c, 1, 10, "000108", "000103");
    EXPECT_EQ(numeros(manejos), n.mid(2, 6));
    ASSERT_FALSE(manejos.isEmpty());
    const Mortes::AnimalDisponivel& a = manejos.first();
    EXPECT_EQ(a.manejo, QString::number(n[2]).mid(8, 6));
    EXPECT_EQ(a.raca, "NE");
    EXPECT_EQ(a.racaDescricao, "Nelore");
    EXPECT_EQ(a.sexo, "M");
    EXPECT_EQ(a.nascimento, QDate(2023, 1, 10));
    EXPECT_EQ(a.identificacao, QDate(2023, 3, 1));
    // A breed the list does not know is not offered.
    c.execute("update animais set raca = 'ZZ' where nro_sisbov = :n", {{"n", qlonglong(n[2])}});
    // The one-number range that held n[2] is empty after the change, so an unknown breed drops the
    // animal instead of giving it an empty description.
    EXPECT_EQ(numeros(Mortes::disponiveisDoManejo(c, 1, 10, "000103", "000103")), QList<qint64>());
}

TEST_F(MortesRotinas, PhotosAreStoredAsGivenAndPictureFilesAreCheckedFirst)
{
    const int id = Mortes::gravar(c, notificacao({morto(n[0])}));
    const int linha = idLinha(id, n[0]);
    QTemporaryDir dir;
    // Writes a file in the temporary directory and returns its path; f closes when the lambda
    // returns, so the bytes are on disk before lerArquivoFoto opens them.
    auto escrever = [&](const QString& nome, const QByteArray& bytes) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray foto = jpeg(64, 48);
    const Mortes::ArquivoFoto lida = Mortes::lerArquivoFoto(escrever("brinco.jpg", foto));
    ASSERT_TRUE(lida.ok) << lida.erro.toStdString();
    EXPECT_EQ(lida.bytes, foto);
    Mortes::gravarFoto(c, linha, lida.bytes);
    EXPECT_EQ(c.scalar("select foto_brinco from mortes_animais where id = :id", {{"id", linha}}).toByteArray(), foto);
    Mortes::apagarFoto(c, linha);
    EXPECT_TRUE(c.scalar("select foto_brinco from mortes_animais where id = :id", {{"id", linha}}).isNull());
    // Storing into a row id that holds no death row is refused with DbError rather than ignored.
    EXPECT_THROW(Mortes::gravarFoto(c, linha + 1000, foto), DbError);

    // A JPEG header claiming 60000 x 60000 pixels: refused before anything is decoded.
    QByteArray gigante = foto;
    const int sof = gigante.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // In the JPEG baseline frame header, bytes 5-6 after the marker hold the height and bytes 7-8
    // the width, high byte first; only these change, so the file stays small.
    gigante[sof + 5] = char(0xEA);
    gigante[sof + 6] = char(0x60);
    gigante[sof + 7] = char(0xEA);
    gigante[sof + 8] = char(0x60);
    // Each refused file must give ok false, no bytes and an error containing the fragment. The
    // huge picture gets the same message as text, and the oversized file is the picture plus
    // kMaximoFoto zero bytes.
    const struct {
        const char* nome;
        QString caminho;
        QString trecho;
    } recusados[] = {
        {"a text file", escrever("lista.jpg", "105000000001011\n"), "não é uma imagem"},
        {"a huge picture", escrever("gigante.jpg", gigante), "não é uma imagem"},
        {"a file over the limit", escrever("grande.jpg", foto + QByteArray(Mortes::kMaximoFoto, '\0')), "mais de 16 MB"},
        {"a missing file", dir.filePath("nada.jpg"), "Arquivo não encontrado"},
    };
    for (const auto& r : recusados) {
        const Mortes::ArquivoFoto a = Mortes::lerArquivoFoto(r.caminho);
        EXPECT_FALSE(a.ok) << r.nome;
        EXPECT_TRUE(a.bytes.isEmpty()) << r.nome;
        EXPECT_TRUE(a.erro.contains(r.trecho)) << r.nome << ": " << a.erro.toStdString();
    }
}
