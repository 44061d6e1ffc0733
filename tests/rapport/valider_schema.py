#!/usr/bin/env python3
# Cross-check of the report schemas with an independent validator (python3-jsonschema):
# the schemas are valid draft 2020-12 schemas, and the reports halvex-sim writes for the
# demonstration programs, alone and as a batch, are valid against them.
# Usage: valider_schema.py HALVEX_SIM DATA_DIR DOCS_DIR; exit 77 when jsonschema is missing.
import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema absent : vérification croisée sautée")
    sys.exit(77)


def main():
    sim, data, docs = sys.argv[1:4]
    schemas = {}
    for nom in ("rapport.schema.json", "resume.schema.json"):
        with open(os.path.join(docs, nom), encoding="utf-8") as f:
            schemas[nom] = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schemas[nom])
    # The summary's schema refers to the report's: newer jsonschema resolve it through a
    # registry, older ones (Debian 12's) through a resolver.
    store = {s["$id"]: s for s in schemas.values()}
    registre = None
    try:
        from referencing import Registry, Resource

        registre = Registry().with_resources([(i, Resource.from_contents(s)) for i, s in store.items()])
    except ImportError:
        pass

    def validateur(nom):
        if registre is not None:
            try:
                return jsonschema.Draft202012Validator(schemas[nom], registry=registre)
            except TypeError:
                pass
        resolver = jsonschema.RefResolver.from_schema(schemas[nom], store=store)
        return jsonschema.Draft202012Validator(schemas[nom], resolver=resolver)

    def valider(chemin, nom):
        with open(chemin, encoding="utf-8") as f:
            document = json.load(f)
        validateur(nom).validate(document)
        return document

    piece = os.path.join(data, "Piece_Demo.stl")
    demos = [os.path.join(data, n) for n in ("Demo_5axes.nc", "Demo_Collision.nc", "Demo_Hors_Course.nc")]
    with tempfile.TemporaryDirectory() as d:
        vus = 0
        for options in ([], ["--continuer", "--jeu-min", "50"]):
            for demo in demos:
                rapport = os.path.join(d, "r.json")
                subprocess.run([sim, "--dossier", data, "--piece", piece, "--rapport", rapport] + options + [demo],
                               stdout=subprocess.DEVNULL, check=False)
                document = valider(rapport, "rapport.schema.json")
                vus += len(document["evenements"])
        lot = os.path.join(d, "lot")
        subprocess.run([sim, "--dossier", data, "--piece", piece, "-j", "2", "--jeu", "--rapport", lot] + demos,
                       stdout=subprocess.DEVNULL, check=False)
        resume = valider(os.path.join(lot, "resume.json"), "resume.schema.json")
        for p in resume["programmes"]:
            valider(os.path.join(lot, p["rapport"]), "rapport.schema.json")
        if vus == 0:
            print("aucun événement dans les rapports : rien n'a été vérifié")
            return 1
    print("schémas et rapports valides (%d événements)" % vus)
    return 0


if __name__ == "__main__":
    sys.exit(main())
