#pragma once
// The questions several record windows ask, in UTF-8 (system::u8), shown
// through Messages.h. Each wording is kept as its windows show it: with a
// space before the question mark or without.

namespace vitaro::ui {

inline constexpr const char* kSalvarAlteracoes = "Deseja salvar as alterações ?";
inline constexpr const char* kSalvarAlteracoesSemEspaco = "Deseja salvar as alterações?";
inline constexpr const char* kConfirmaExclusao = "Confirma a exclusão ?";
inline constexpr const char* kConfirmaExclusaoSemEspaco = "Confirma a exclusão?";

}  // namespace vitaro::ui
