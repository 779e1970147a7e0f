-- Lookup rows the system relies on, with their ids fixed, and the one row of SabitBilgiler.
-- Loaded after schema.sql into a new database.

SET NAMES utf8mb4;

-- Previous schooling; 3 is what the bulk import writes.
INSERT INTO Mezuniyet (Mezuniyet_id, Mezuniyet) VALUES
  (1, 'İlkokul'),
  (2, 'Ortaokul'),
  (3, 'İlköğretim'),
  (4, 'Lise'),
  (5, 'Meslek Lisesi'),
  (6, 'Ön Lisans'),
  (7, 'Lisans'),
  (8, 'Okuryazar');

-- Kinds of certificate a student or candidate holds; 1 is the bulk-import default.
INSERT INTO BelgeTurleri (BelgeTuru_id, BelgeTuru) VALUES
  (1, 'Diploma'),
  (2, 'Öğrenim Belgesi'),
  (3, 'Kalfalık Belgesi'),
  (4, 'Ustalık Belgesi'),
  (5, 'Sertifika');

-- Kinds of document submitted by an equivalence candidate.
INSERT INTO BelgeCesitleri (BelgeCesidi_id, BelgeCesidi) VALUES
  (1, 'SGK Hizmet Dökümü'),
  (2, 'İşyeri Çalışma Belgesi'),
  (3, 'Diploma'),
  (4, 'Kurs Bitirme Belgesi'),
  (5, 'Vergi Levhası'),
  (6, 'Oda Kayıt Belgesi'),
  (7, 'Kalfalık Belgesi'),
  (8, 'Ustalık Belgesi'),
  (9, 'Askerlik Belgesi');

-- Results of an equivalence application. DenklikOgrenci.Durum_id stores
-- result * 1000 + 990 + skill-exam flag; the bulk import writes 1.
INSERT INTO Durumlar (Durum_id, Durum) VALUES
  (1, 'Kalfalık sınavlarına girmesi'),
  (2, 'Doğrudan kalfalık belgesi düzenlenmesi'),
  (3, 'Kalfalık sınavına girmesi, başarılı olması halinde ustalık sınavlarına alınması'),
  (4, 'Ustalık sınavlarına girmesi'),
  (5, 'Doğrudan ustalık belgesi düzenlenmesi'),
  (6, 'Aynı Alanda 2. Ustalık Belgesi');

-- Clauses of the regulation under which a candidate applies; 1 is the bulk-import default.
INSERT INTO KapsamMaddeleri (Kapsam_id, Kapsam) VALUES
  (1, 'Madde 1 - Mesleğinde en az 4 yıl çalıştığını belgeleyenler'),
  (2, 'Madde 2 - Kalfalık belgesi alıp mesleğinde en az 5 yıl çalışanlar'),
  (3, 'Madde 3 - Mesleki ve teknik ortaöğretim mezunları'),
  (4, 'Madde 4 - Yükseköğretim kurumlarının ilgili bölüm mezunları'),
  (5, 'Madde 5 - Yurt dışında mesleki eğitim görenler'),
  (6, 'Madde 6 - Aynı alanda ikinci ustalık belgesi isteyenler');

-- Levels: 1 journeyman, 2 master.
INSERT INTO MeslekKategorileri (Meslek_id, MeslekKategorisi) VALUES
  (1, 'Kalfalık'),
  (2, 'Ustalık');

-- Duties of teachers at the centre.
INSERT INTO OgretmenGorevCesitleri (Gorev_id, Gorev) VALUES
  (1, 'Alan Öğretmeni'),
  (2, 'Kültür Dersi Öğretmeni'),
  (3, 'Koordinatör Öğretmen'),
  (4, 'Müdür Yardımcısı'),
  (5, 'Usta Öğretici');

-- Programme types, exactly as the bulk import assumes them.
INSERT INTO ProgramTurleri (Prg_id, ProgramAdi) VALUES
  (1, 'Mesleki Eğitim'),
  (2, 'Mesleki Eğitim + Diploma'),
  (3, 'Mesleki Eğitim + Diploma Telafi'),
  (4, 'Diploma Telafi'),
  (5, 'Ustalık Telafi');

-- Exam duties: 1 invigilator, 2 commission member; 3 counts with the commission.
INSERT INTO SinavGorevCesitleri (Gorev_id, Gorev) VALUES
  (1, 'Gözcü'),
  (2, 'Komisyon'),
  (3, 'Oda Tem.');

-- Forms of exam.
INSERT INTO SinavSekilleri (SinavSekli_id, SinavSekli) VALUES
  (1, 'Yazılı'),
  (2, 'Uygulama'),
  (3, 'Yazılı + Uygulama'),
  (4, 'Sözlü');

-- The centre's fixed information: one row, id 1, only ever updated from the reference screens.
INSERT INTO SabitBilgiler (id, OkulAdi, OkulTel, il, ilce, MilliEgitimMuduru, SubeMuduru, Mudur,
                           MudBasYrd, KoordMudYrd, MudYrd1, MudYrd2, MudYrd3, MudYrd4, MudYrd5,
                           MudYrd6, MudYrd7, MudYrd8, MudYrd9, AsgariUcret) VALUES
  (1, 'Mesleki Eğitim Merkezi', '(000) 000 00 00', 'İl', 'İlçe', 'Milli Eğitim Müdürü',
   'Şube Müdürü', 'Okul Müdürü', 'Denklik Müdür Yardımcısı', 'Koordinatör Müdür Yardımcısı',
   'Komisyon Başkanı', 'Komisyon Üyesi', 'Komisyon Üyesi', '', '', '', '', '', '', 0.00);
