#pragma once

#include <QDate>
#include <QString>

// Snapshots of the records open in an editor, compared on leaving or saving.
struct TTowar {
    int id = 0;
    QString kod, nazwa, ean, kategoria, opis;
    int min = 0, max = 0, regal = 0, polka = 0, aleja = 0;
    QString cena;
    bool archiwum = false;
};

struct TPracownik {
    int id = 0;
    QString kod, imie, nazwisko, stanowisko;
    QDate dataUr;
    bool archiwum = false;
};

struct TDokument {
    int typ = 0;
    int numer = 0;
    QString nrPelny;
    int pracId = 0;
    int status = 0;
    QDate dataDok;
};
