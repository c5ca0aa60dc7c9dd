#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Value routines for the registry's numbers, dates, ages and names. They hold no state; TDM offers
// them as its own methods by forwarding, and every screen reaches them there.
//
// Short numbers: DigitoSisbov, DigitoSisbovNum, NumSisbovNum and CalcularDigitoSisbov need 14 digits.
// Given fewer (or a negative number) they return an EMPTY text instead of failing: an empty digit
// never equals a typed digit, so the callers' comparisons reject the number with their own message,
// where an exception would end the screen's action without a word.
// Compare the results as texts (`texto.mid(14, 1) == DigitoSisbov(texto)`), never through `.at(0)`.
// DigitoNirf returns false for a text that is not a whole number, for the same reason.
namespace RotinasSisbov {

// ---- weights -------------------------------------------------------------------------------------

// The heaviest weight an animal's record keeps, in whole kilograms: no bovine or bubaline weighs more. Holds
// wherever a weight is written (typed, read from a scale, imported from a list, a package or an older file).
constexpr int kPesoMaximo = 9999;

// ---- digits and numbers -------------------------------------------------------------------------

// The characters "0" to "9" of the text, in order; everything else dropped.
QString SoNumeros(const QString& Texto);

// True when the whole text is a signed 64-bit decimal integer. Leading blanks and one sign are
// allowed, nothing after the digits. Hexadecimal forms are refused on purpose: a rump number
// such as "x12" must not pass for a number.
bool EhNumero(const QString& Texto);

// The value EhNumero accepts; *ok (when given) tells whether it did. 0 when refused.
qint64 TextoParaInt64(const QString& Texto, bool* ok = nullptr);

// ---- SISBOV numbers -----------------------------------------------------------------------------

// Check digit (one character) of the first 14 digits of the text's digits; the 15th and later
// digits are ignored. Empty when fewer than 14 digits are present.
QString DigitoSisbov(const QString& Texto);

// The ownership-change screen's name for the same routine.
inline QString CalcularDigitoSisbov(const QString& Texto) { return DigitoSisbov(Texto); }

// The same digit, from the number's decimal text (no filter). Empty below 10^13 or when negative.
QString DigitoSisbovNum(qint64 Numero);

// The first 14 digits of the number followed by their check digit: the complete SISBOV number.
// A 15-digit number gets its last digit replaced by the computed one. Empty as DigitoSisbovNum.
QString NumSisbovNum(qint64 Numero);

// Exactly 15 digits (after the digit filter) and the 15th is the check digit of the first 14.
bool SisbovValido(const QString& Sisbov);
bool SisbovValidoNumero(qint64 Sisbov);

// Each '*' of the mask takes the next digit of the text; other mask characters are copied.
// When the digit count differs from the number of '*', the text comes back unchanged.
QString AplicarMascara(const QString& Texto, const QString& Mascara);

// The number laid into a numeric display format whose '0' are digit places, filled from the
// right; missing digits become zeros and surplus digits go in front (as a "0" display format).
QString FormatarNumero(qint64 Numero, const QString& Formato);

// The three SISBOV layouts of the screens.
QString FormatarSisbovFaixa(const QString& Texto);   // range boxes "*** ** ***  ***.*** - *" (15 digits only)
QString FormatarSisbovGrade(qint64 Numero);          // search grids "00  00  0000  000000 - 0"
QString FormatarSisbovExtrato(qint64 Numero);        // extract tables "000  00  000  000 000 - 0"

// Management number: digits 9 to 14 of the SISBOV number. Empty when there are fewer than 14 digits.
QString ManejoDoSisbov(const QString& Sisbov);

// ---- NIRF ---------------------------------------------------------------------------------------

// The NIRF's last digit is the check digit of the seven digits before it (weights 8 down to 2,
// modulo 11). False for an empty text, a text that is not a whole number, or a negative number.
bool DigitoNirf(const QString& snirf);

// ---- registry dates ("yyyy-mm-dd") --------------------------------------------------------------

// A null QDate for empty or malformed text and for impossible dates: a made-up date such as today
// would be stored as if the registry had sent it.
QDate DataSisbovDate(const QString& Data);

// "yyyy-mm-dd" rewritten "dd/mm/yyyy"; empty when the text is not 10 characters with "-" at position 5.
QString DataSisbovStr(const QString& Data);
QString DataSisbovString(const QString& Data);

// ---- day counts and ages ------------------------------------------------------------------------

// The distance of the two moments in months of 30 days, rounded half away from zero, as text.
QString DifDias(const QDateTime& DataVenc, const QDateTime& DataAtual);

bool NumeroPar(qint64 Numero);
bool NumeroImPar(qint64 Numero);

// Whole calendar months between the two moments (either order) plus the remaining whole days as
// hundredths: 10/01/2020 to 15/03/2021 gives 14.05. Each step adds one month to the previous
// step's date with the day clipped to the month's length (31/01 -> 28/02 -> 28/03). `Truncar` has
// no effect. Wall-clock dates and times are compared as they read, without time zones or daylight
// saving. 0 when either date is invalid.
double telva_meses(const QDateTime& T1, const QDateTime& T2, bool Truncar = true);
double telva_meses(const QDate& T1, const QDate& T2, bool Truncar = true);

// "0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses", "+36 Meses"; empty for a negative age.
QString telva_eraanimal(int Idade);

// "NÃO" when Idade > MaxIdade or Identificado > MaxIdentificado, else "HILTON" (limits inclusive).
QString telva_hilton(int Idade, int Identificado, int MaxIdade, int MaxIdentificado);

// ---- words and names ----------------------------------------------------------------------------

QString UltimaPalavra(const QString& Name);          // the text after the last blank
int PrimeiraLetraPalavra(const QString& Palavra);    // 1-based position of the first "A".."Z"; 0 when none
QString AjustaStr(const QString& str, int tam);      // padded with blanks or cut to exactly tam characters

// Accented letters replaced by plain ones (38 letters; "ê", "î", "û", "ë" and their capitals stay);
// with aLimExt the 48 symbol characters are removed as well.
QString TrocaCaracterEspecial(const QString& aTexto, bool aLimExt);

// The name trimmed; when longer than the maximum its middle words are abbreviated, then blanked,
// and the result is finally cut to the maximum.
QString NomeAbreviado(const QString& Nome, int TamanhoMaximo);
QStringList SeparaNomes(const QString& Nome, QStringList n = {});   // n with the name's words appended
int VerTamanhoNome(const QStringList& Nomes);        // length of the non-empty words joined by single blanks
int ObterMaiorNome(const QStringList& Nomes);        // index of the word to shorten next
QString ReduzNome(QStringList Nomes, int TamanhoMaximo);

// ---- breeds -------------------------------------------------------------------------------------

// One row of the breed list: CODIGO and the upper-cased DESCRICAO of LISTA_RACA, ordered by
// description (TDM reads it once from the database and passes it in).
struct Raca {
    QString codigo;
    QString descricao;
};

// The code of the first breed whose description begins with the argument (ignoring case), or the
// argument unchanged. An empty argument comes back unchanged rather than matching the first row.
QString RetornaRacaDescricao(const QString& raca, const QList<Raca>& racas);

// The description of the first breed whose code begins with the argument (ignoring case), or the
// argument unchanged (empty included).
QString RetornaRacaCodigo(const QString& raca, const QList<Raca>& racas);

} // namespace RotinasSisbov
