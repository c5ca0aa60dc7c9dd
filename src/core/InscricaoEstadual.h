#pragma once
#include <QString>
#include <QStringList>

// State registration (inscrição estadual): each state's layout and check digits, written from the
// rules the state revenue offices publish. The text may carry the usual punctuation (".", "-",
// "/", blanks); "ISENTO" (any case, surrounding blanks ignored) stands for an exempt producer.
namespace InscricaoEstadual {

// The 27 states in the order of the state boxes.
const QStringList& Estados();

bool EhIsento(const QString& texto);

// The text's digits laid into the state's layout ("10.987.654-7" for Goiás). Mato Grosso numbers
// are completed with zeros on the left to 11 digits, as that state prescribes; a São Paulo rural
// producer's number keeps its leading "P" ("P-01100424.3/002"). "ISENTO" comes back as "ISENTO".
// A text whose digit count fits no layout of the state, or an unknown state, comes back unchanged.
QString Formatar(const QString& texto, const QString& uf);

// Empty when the registration is valid for the state (or "ISENTO"); otherwise the reason in
// Portuguese, shown after "Inscrição Incorreta: ".
QString Validar(const QString& texto, const QString& uf);

inline bool Valida(const QString& texto, const QString& uf) { return Validar(texto, uf).isEmpty(); }

} // namespace InscricaoEstadual
