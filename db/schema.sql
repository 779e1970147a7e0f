-- Tuvek Otomasyon database schema (MariaDB 10.11, InnoDB, utf8mb4).
--
-- Loaded into a new, empty database by scripts/db.sh. The tables marked "column order fixed"
-- receive positional INSERTs (a value list without a column list), so their columns must stay
-- exactly as listed here, in this order.
--
-- Keys are numbered by the database. A reference column holds the key it points at, or 0 when
-- nothing was chosen; there are no foreign-key constraints because parents are deleted freely
-- and every list reads its references with LEFT JOINs.
--
-- Date texts are stored as typed by the date pickers (dd.mm.yyyy), date-time texts as
-- dd.mm.yyyy hh:mm; MepOgrenci.KayitTarihi is the one real DATE column.
--
-- Text lengths leave room above the forms' own limits (a pasted value is not cut by the form).

SET NAMES utf8mb4;

DROP TABLE IF EXISTS MepOgrenci;
DROP TABLE IF EXISTS DenklikOgrenci;
DROP TABLE IF EXISTS Belgeler;
DROP TABLE IF EXISTS Sinavlar;
DROP TABLE IF EXISTS SinavGorevlileri;
DROP TABLE IF EXISTS Ogretmenler;
DROP TABLE IF EXISTS Isletmeler;
DROP TABLE IF EXISTS UstaOgreticiler;
DROP TABLE IF EXISTS Alanlar;
DROP TABLE IF EXISTS Dallar;
DROP TABLE IF EXISTS Dersler;
DROP TABLE IF EXISTS EgtOgrDonem;
DROP TABLE IF EXISTS Donemler;
DROP TABLE IF EXISTS Siniflar;
DROP TABLE IF EXISTS SabitBilgiler;
DROP TABLE IF EXISTS Mezuniyet;
DROP TABLE IF EXISTS BelgeTurleri;
DROP TABLE IF EXISTS BelgeCesitleri;
DROP TABLE IF EXISTS Durumlar;
DROP TABLE IF EXISTS KapsamMaddeleri;
DROP TABLE IF EXISTS MeslekKategorileri;
DROP TABLE IF EXISTS OgretmenGorevCesitleri;
DROP TABLE IF EXISTS ProgramTurleri;
DROP TABLE IF EXISTS SinavGorevCesitleri;
DROP TABLE IF EXISTS SinavSekilleri;
DROP TABLE IF EXISTS IslemGecmisi;
DROP TABLE IF EXISTS IslemGecmisiSonu;

-- Registers ---------------------------------------------------------------------------------

-- Apprentice students (column order fixed, 31 columns).
CREATE TABLE MepOgrenci (
  id            INT NOT NULL AUTO_INCREMENT,
  TcNo          VARCHAR(20)  NOT NULL DEFAULT '',
  AdiSoyadi     VARCHAR(150) NOT NULL DEFAULT '',
  AnaAdi        VARCHAR(100) NOT NULL DEFAULT '',
  BabaAdi       VARCHAR(100) NOT NULL DEFAULT '',
  DogumTarihi   VARCHAR(20)  NOT NULL DEFAULT '',
  Cinsiyeti     VARCHAR(10)  NOT NULL DEFAULT '',
  Telefon       VARCHAR(50)  NOT NULL DEFAULT '',
  Adres         VARCHAR(255) NOT NULL DEFAULT '',
  Mezuniyet_id  INT NOT NULL DEFAULT 0,
  BelgeTuru_id  INT NOT NULL DEFAULT 0,
  BelgeTarihi   VARCHAR(20)  NOT NULL DEFAULT '',
  KayitTarihi   DATE NULL,
  Alan_id       INT NOT NULL DEFAULT 0,
  Dal_id        INT NOT NULL DEFAULT 0,
  Isletme_id    INT NOT NULL DEFAULT 0,
  Usta_id       INT NOT NULL DEFAULT 0,
  VeliAdi       VARCHAR(100) NOT NULL DEFAULT '',
  VeliTelefon   VARCHAR(50)  NOT NULL DEFAULT '',
  VeliTC        VARCHAR(20)  NOT NULL DEFAULT '',
  OkulNo        INT NOT NULL DEFAULT 0,
  Sinifi        INT NOT NULL DEFAULT 0,
  Egt_id        INT NOT NULL DEFAULT 0,
  KoordOgr_id   INT NOT NULL DEFAULT 0,
  arsiv         TINYINT NOT NULL DEFAULT 0,
  arsiv_tarihi  VARCHAR(50)  NOT NULL DEFAULT '',
  Prg_id        INT NOT NULL DEFAULT 0,
  Sig_Baslangic VARCHAR(20)  NOT NULL DEFAULT '',
  Sig_Bitis     VARCHAR(20)  NOT NULL DEFAULT '',
  IBAN          VARCHAR(120) NOT NULL DEFAULT '',
  Devamsiz      TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_MepOgrenci_arsiv (arsiv, AdiSoyadi),
  KEY ix_MepOgrenci_TcNo (TcNo),
  KEY ix_MepOgrenci_Alan (Alan_id),
  KEY ix_MepOgrenci_Dal (Dal_id),
  KEY ix_MepOgrenci_Isletme (Isletme_id),
  KEY ix_MepOgrenci_Usta (Usta_id),
  KEY ix_MepOgrenci_KoordOgr (KoordOgr_id),
  KEY ix_MepOgrenci_Sinifi (Sinifi),
  KEY ix_MepOgrenci_Egt (Egt_id),
  KEY ix_MepOgrenci_Prg (Prg_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Equivalence candidates (column order fixed, 24 columns). KayitTarihi is a text here.
-- Durum_id combines the result and the skill-exam flag: result * 1000 + 990 + flag.
CREATE TABLE DenklikOgrenci (
  id                INT NOT NULL AUTO_INCREMENT,
  Donem_id          INT NOT NULL DEFAULT 0,
  TcNo              VARCHAR(20)  NOT NULL DEFAULT '',
  AdiSoyadi         VARCHAR(150) NOT NULL DEFAULT '',
  AnaAdi            VARCHAR(100) NOT NULL DEFAULT '',
  BabaAdi           VARCHAR(100) NOT NULL DEFAULT '',
  DogumTarihi       VARCHAR(20)  NOT NULL DEFAULT '',
  Cinsiyeti         VARCHAR(10)  NOT NULL DEFAULT '',
  Telefon           VARCHAR(50)  NOT NULL DEFAULT '',
  Adres             VARCHAR(255) NOT NULL DEFAULT '',
  Mezuniyet_id      INT NOT NULL DEFAULT 0,
  Durum_id          INT NOT NULL DEFAULT 0,
  BelgeTuru_id      INT NOT NULL DEFAULT 0,
  BelgeTarihi       VARCHAR(20)  NOT NULL DEFAULT '',
  KayitTarihi       VARCHAR(20)  NOT NULL DEFAULT '',
  Kapsam_id         INT NOT NULL DEFAULT 0,
  Meslek_id         INT NOT NULL DEFAULT 0,
  Alan_id           INT NOT NULL DEFAULT 0,
  Dal_id            INT NOT NULL DEFAULT 0,
  DenklikYili       INT NOT NULL DEFAULT 0,
  DenklikNo         INT NOT NULL DEFAULT 0,
  ToplamBelgeSuresi VARCHAR(100) NOT NULL DEFAULT '',
  arsiv             TINYINT NOT NULL DEFAULT 0,
  arsiv_tarihi      VARCHAR(50)  NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_DenklikOgrenci_Donem (Donem_id, arsiv, AdiSoyadi),
  KEY ix_DenklikOgrenci_arsiv (arsiv),
  KEY ix_DenklikOgrenci_TcNo (TcNo),
  KEY ix_DenklikOgrenci_DenklikYili (DenklikYili, DenklikNo),
  KEY ix_DenklikOgrenci_Alan (Alan_id),
  KEY ix_DenklikOgrenci_Dal (Dal_id),
  KEY ix_DenklikOgrenci_Meslek (Meslek_id),
  KEY ix_DenklikOgrenci_Durum (Durum_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Documents of an equivalence candidate (edited through a grid; column order free).
-- Tarih is a date text dd.mm.yyyy, as the grid's date picker writes it.
CREATE TABLE Belgeler (
  id             INT NOT NULL AUTO_INCREMENT,
  Ogrenci_id     INT NOT NULL DEFAULT 0,
  BelgeCesidi_id INT NOT NULL DEFAULT 0,
  VerenKurum     VARCHAR(255) NOT NULL DEFAULT '',
  Tarih          VARCHAR(20)  NOT NULL DEFAULT '',
  Sayi           VARCHAR(100) NOT NULL DEFAULT '',
  Aciklamalar    VARCHAR(500) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_Belgeler_Ogrenci (Ogrenci_id),
  KEY ix_Belgeler_BelgeCesidi (BelgeCesidi_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Exams ---------------------------------------------------------------------------------------

-- Exams (column order fixed, 11 columns). Kontrol guards against a second identical exam:
-- {Donem_id}-{Meslek_id}-{Ders_id}-{SinavTarihi}.
CREATE TABLE Sinavlar (
  Sinav_id       INT NOT NULL AUTO_INCREMENT,
  Meslek_id      INT NOT NULL DEFAULT 0,
  Alan_id        INT NOT NULL DEFAULT 0,
  Dal_id         INT NOT NULL DEFAULT 0,
  Ders_id        INT NOT NULL DEFAULT 0,
  SinavSekli_id  INT NOT NULL DEFAULT 0,
  OgrenciSayisi  INT NOT NULL DEFAULT 0,
  KomisyonTarihi VARCHAR(20)  NOT NULL DEFAULT '',
  SinavTarihi    VARCHAR(20)  NOT NULL DEFAULT '',
  Donem_id       INT NOT NULL DEFAULT 0,
  Kontrol        VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Sinav_id),
  KEY ix_Sinavlar_Donem (Donem_id),
  KEY ix_Sinavlar_Meslek (Meslek_id),
  KEY ix_Sinavlar_Alan (Alan_id),
  KEY ix_Sinavlar_Dal (Dal_id),
  KEY ix_Sinavlar_Ders (Ders_id),
  KEY ix_Sinavlar_SinavSekli (SinavSekli_id),
  KEY ix_Sinavlar_Kontrol (Kontrol),
  KEY ix_Sinavlar_SinavTarihi (SinavTarihi)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Duties of teachers in an exam (column order fixed, 4 columns). Gorev_id 1 invigilator,
-- 2 commission member.
CREATE TABLE SinavGorevlileri (
  id          INT NOT NULL AUTO_INCREMENT,
  Sinav_id    INT NOT NULL DEFAULT 0,
  Ogretmen_id INT NOT NULL DEFAULT 0,
  Gorev_id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_SinavGorevlileri_Sinav (Sinav_id, Gorev_id),
  KEY ix_SinavGorevlileri_Ogretmen (Ogretmen_id),
  KEY ix_SinavGorevlileri_Gorev (Gorev_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Staff and workplaces -------------------------------------------------------------------------

-- Teachers (column order fixed, 5 columns).
CREATE TABLE Ogretmenler (
  Ogretmen_id INT NOT NULL AUTO_INCREMENT,
  TcNo        VARCHAR(20)  NOT NULL DEFAULT '',
  AdiSoyadi   VARCHAR(150) NOT NULL DEFAULT '',
  Alan_id     INT NOT NULL DEFAULT 0,
  Gorev_id    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Ogretmen_id),
  KEY ix_Ogretmenler_TcNo (TcNo),
  KEY ix_Ogretmenler_Alan (Alan_id),
  KEY ix_Ogretmenler_Gorev (Gorev_id),
  KEY ix_Ogretmenler_AdiSoyadi (AdiSoyadi)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Workplaces (column order fixed, 10 columns). Durumu is "Kamu" or "Özel".
CREATE TABLE Isletmeler (
  Isletme_id  INT NOT NULL AUTO_INCREMENT,
  IsletmeAdi  VARCHAR(150) NOT NULL DEFAULT '',
  Adresi      VARCHAR(255) NOT NULL DEFAULT '',
  IsletmeTel  VARCHAR(50)  NOT NULL DEFAULT '',
  Temsilci    VARCHAR(150) NOT NULL DEFAULT '',
  Temsilci_TC VARCHAR(20)  NOT NULL DEFAULT '',
  Durumu      VARCHAR(50)  NOT NULL DEFAULT '',
  Vergi       VARCHAR(50)  NOT NULL DEFAULT '',
  Sicil       VARCHAR(60)  NOT NULL DEFAULT '',
  IsletmeIBAN VARCHAR(60)  NOT NULL DEFAULT '',
  PRIMARY KEY (Isletme_id),
  KEY ix_Isletmeler_Vergi (Vergi),
  KEY ix_Isletmeler_IsletmeAdi (IsletmeAdi)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Master instructors (column order fixed, 5 columns).
CREATE TABLE UstaOgreticiler (
  Usta_id         INT NOT NULL AUTO_INCREMENT,
  UstaAdi         VARCHAR(150) NOT NULL DEFAULT '',
  TC              VARCHAR(20)  NOT NULL DEFAULT '',
  Telefon         VARCHAR(50)  NOT NULL DEFAULT '',
  Personel_Sayisi INT NOT NULL DEFAULT 0,
  PRIMARY KEY (Usta_id),
  KEY ix_UstaOgreticiler_TC (TC),
  KEY ix_UstaOgreticiler_UstaAdi (UstaAdi)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Reference data of the centre -------------------------------------------------------------------

CREATE TABLE Alanlar (
  Alan_id INT NOT NULL AUTO_INCREMENT,
  AlanAdi VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (Alan_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE Dallar (
  Dal_id  INT NOT NULL AUTO_INCREMENT,
  Alan_id INT NOT NULL DEFAULT 0,
  DalAdi  VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (Dal_id),
  KEY ix_Dallar_Alan (Alan_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE Dersler (
  Ders_id INT NOT NULL AUTO_INCREMENT,
  Dal_id  INT NOT NULL DEFAULT 0,
  Ders    VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (Ders_id),
  KEY ix_Dersler_Dal (Dal_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Education years, newest first by Egt_id.
CREATE TABLE EgtOgrDonem (
  Egt_id INT NOT NULL AUTO_INCREMENT,
  Donem  VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (Egt_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Equivalence and exam periods (column order fixed, 2 columns), named "{year}-{MONTH}".
CREATE TABLE Donemler (
  Donem_id INT NOT NULL AUTO_INCREMENT,
  Donem    VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (Donem_id),
  KEY ix_Donemler_Donem (Donem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Classes (column order fixed, 3 columns): grade 9 to 12 and section.
CREATE TABLE Siniflar (
  id    INT NOT NULL AUTO_INCREMENT,
  Sinif INT NOT NULL DEFAULT 0,
  Sube  VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_Siniflar_Sinif (Sinif, Sube)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Fixed information of the centre: exactly one row, id 1, only ever updated.
CREATE TABLE SabitBilgiler (
  id                INT NOT NULL AUTO_INCREMENT,
  OkulAdi           VARCHAR(150) NOT NULL DEFAULT '',
  OkulTel           VARCHAR(50)  NOT NULL DEFAULT '',
  il                VARCHAR(50)  NOT NULL DEFAULT '',
  ilce              VARCHAR(50)  NOT NULL DEFAULT '',
  MilliEgitimMuduru VARCHAR(100) NOT NULL DEFAULT '',
  SubeMuduru        VARCHAR(100) NOT NULL DEFAULT '',
  Mudur             VARCHAR(100) NOT NULL DEFAULT '',
  MudBasYrd         VARCHAR(100) NOT NULL DEFAULT '',
  KoordMudYrd       VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd1           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd2           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd3           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd4           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd5           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd6           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd7           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd8           VARCHAR(100) NOT NULL DEFAULT '',
  MudYrd9           VARCHAR(100) NOT NULL DEFAULT '',
  AsgariUcret       DECIMAL(12,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Lookup tables: filled outside the system, only read by it -----------------------------------------

CREATE TABLE Mezuniyet (
  Mezuniyet_id INT NOT NULL AUTO_INCREMENT,
  Mezuniyet    VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Mezuniyet_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE BelgeTurleri (
  BelgeTuru_id INT NOT NULL AUTO_INCREMENT,
  BelgeTuru    VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (BelgeTuru_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE BelgeCesitleri (
  BelgeCesidi_id INT NOT NULL AUTO_INCREMENT,
  BelgeCesidi    VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (BelgeCesidi_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE Durumlar (
  Durum_id INT NOT NULL AUTO_INCREMENT,
  Durum    VARCHAR(150) NOT NULL DEFAULT '',
  PRIMARY KEY (Durum_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE KapsamMaddeleri (
  Kapsam_id INT NOT NULL AUTO_INCREMENT,
  Kapsam    VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (Kapsam_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE MeslekKategorileri (
  Meslek_id         INT NOT NULL AUTO_INCREMENT,
  MeslekKategorisi  VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Meslek_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE OgretmenGorevCesitleri (
  Gorev_id INT NOT NULL AUTO_INCREMENT,
  Gorev    VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Gorev_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE ProgramTurleri (
  Prg_id     INT NOT NULL AUTO_INCREMENT,
  ProgramAdi VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Prg_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE SinavGorevCesitleri (
  Gorev_id INT NOT NULL AUTO_INCREMENT,
  Gorev    VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (Gorev_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE SinavSekilleri (
  SinavSekli_id INT NOT NULL AUTO_INCREMENT,
  SinavSekli    VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (SinavSekli_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The audit trail ---------------------------------------------------------------------------

-- One entry per change, login, print and export, written in the change's own transaction
-- (platform/data/Journal.hpp gives the hash over each entry's content and the one before it).
-- The program adds entries and its retention purge deletes the oldest; nothing else changes them.
-- A database made before the trail gets both tables when the program starts.
CREATE TABLE IslemGecmisi (
  id          BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  zaman       DATETIME(3) NOT NULL,
  kullanici   VARCHAR(64) NOT NULL,
  adres       VARCHAR(64) NOT NULL,
  islem       VARCHAR(40) NOT NULL,
  tablo       VARCHAR(64) NOT NULL,
  kayit_id    BIGINT NULL,
  ozet        VARCHAR(500) NOT NULL,
  once        LONGTEXT NULL,
  sonra       LONGTEXT NULL,
  onceki_hash CHAR(64) NOT NULL,
  hash        CHAR(64) NOT NULL,
  KEY (zaman), KEY (tablo, kayit_id), KEY (kullanici, zaman), KEY (islem, zaman)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- The trail's last entry (one row): its lock serialises the writers, so the chain has no fork,
-- and an entry removed from the end is still found.
CREATE TABLE IslemGecmisiSonu (
  id       TINYINT UNSIGNED NOT NULL PRIMARY KEY,
  son_id   BIGINT UNSIGNED NOT NULL,
  son_hash CHAR(64) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=ascii;
INSERT INTO IslemGecmisiSonu (id, son_id, son_hash) VALUES (1, 0, REPEAT('0', 64));
