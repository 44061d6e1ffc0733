// A small JSON Schema (draft 2020-12) validator for the tests: the keywords the project's
// schemas use, each checked; any other keyword is an error, so a schema cannot say more
// than what the tests check.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace halvex::test {

class Schema_Json {
  public:
    // The schemas are the files of `dossier`, named as "$ref" names them.
    explicit Schema_Json(std::string dossier);
    // The faults of `document` against the schema file `nom`, each with its JSON pointer;
    // empty when it is valid.
    std::vector<std::string> Valider(const nlohmann::json& document, const std::string& nom);

  private:
    void Verifier(const nlohmann::json& valeur, const nlohmann::json& schema, const std::string& fichier,
                  const std::string& ou, std::vector<std::string>& erreurs);
    const nlohmann::json& Resoudre(const std::string& ref, std::string& fichier);
    const nlohmann::json& Document(const std::string& nom);

    std::string dossier_;
    std::map<std::string, nlohmann::json> documents_;
};

} // namespace halvex::test
