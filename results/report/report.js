// Fills the report page from the address's query.
//
// The query holds name="value" pairs, each value in double quotation marks
// and escaped as in a form (space as "+"). A parameter that is absent, not
// quoted or not of its expected form shows as missing. Parameter text only
// ever reaches the page through textContent and attributes of our own; it is
// never parsed as markup or run.
(function () {
  'use strict';

  const SVG_NS = 'http://www.w3.org/2000/svg';
  const NO_THRESHOLD = 2147483647;
  const FREQUENCIES = [500, 1000, 2000, 3000, 4000, 6000, 8000];
  const AVERAGED = [500, 1000, 2000, 4000];
  const CATEGORIES = ['not_set', 'normal', 'normal_age_adjusted', 'mild', 'moderate', 'severe'];
  // Pass levels and category bounds of the game's audiometry (dB HL).
  const PASS_DB = 20;
  const PASS_DB_4_AND_UNDER = 30;
  const PASS_DB_6_AND_UNDER = 25;
  const MILD_DB = 30;
  const MODERATE_DB = 44;
  // The text report's range: a threshold outside it prints as "<20" or ">50",
  // and above it the tone was not heard at the loudest level of the test.
  const LOWEST_SHOWN = 20;
  const HIGHEST_TESTED = 50;

  const TEXTS = {
    en: {
      title: 'Hearing screening report',
      childId: "Child's ID",
      age: 'Age',
      gender: 'Gender',
      date: 'Date of the test',
      method: 'Test method',
      headphones: 'Headphones',
      device: 'Device',
      noise: 'Room noise',
      thresholdsTitle: 'Hearing thresholds (dB HL)',
      frequency: "Hz",
      rightEar: 'Right ear',
      leftEar: 'Left ear',
      thresholdNote: 'A lower number means quieter sounds were heard. "<20": heard at the quietest level; ">50": not heard at the loudest level tested; "no threshold": tested, but no threshold could be found; "–": not tested.',
      averagesTitle: 'Averages and categories',
      average: 'Average',
      category: 'Category',
      outcomeColumn: 'Screening',
      overall: 'Overall',
      audiogramCaption: 'Audiogram: right ear red circles, left ear blue crosses; arrows mark tones not heard at the loudest level tested. The shaded band is the pass range.',
      adviceTitle: 'What to do next',
      disclaimer: 'This is a screening, not a diagnosis. A child who does not pass should see an audiologist or another hearing specialist.',
      reference: 'Reference',
      archive: 'archive',
      library: 'library',
      format: 'format',
      earSeparator: ': ',
      missing: 'missing',
      notEntered: 'not entered',
      years: (n) => n + (n === 1 ? ' year' : ' years'),
      passed: 'passed',
      notPassed: 'did not pass',
      notTested: 'not tested',
      modes: { StaticRandomList: 'Classic (planned tones)', DynamicList: 'Adaptive', ScreeningList: 'Screening' },
      noiseNames: { NA: 'not measured', quiet: 'quiet', moderate: 'moderate', noisey: 'noisy' },
      verdictPassHeard: (db, list) => 'Pass: ' + db + ' dB HL heard at ' + list + ' in both ears.',
      verdictPassThresholds: (db, list) => 'Pass: thresholds within ' + db + ' dB HL at ' + list + ' in both ears.',
      verdictReferHeard: (db, places) => 'Refer: ' + db + ' dB HL not heard ' + places + '. Please see a hearing specialist.',
      verdictReferThresholds: (db, places) => 'Refer: threshold above ' + db + ' dB HL ' + places + '. Please see a hearing specialist.',
      verdictLeftAt: (list) => 'in the left ear at ' + list,
      verdictRightAt: (list) => 'in the right ear at ' + list,
      verdictNotTested: (list) => list + ' not tested.',
      verdictLowLevel: (db) => '(500 Hz at ' + db + ' dB HL)',
      notReliable: (n, m) => 'This test is not reliable: ' + n + ' touches came with no tone to answer, in ' + m +
        ' releases of bugs. Please repeat it.',
      categories: {
        not_set: 'not set',
        normal: 'normal',
        normal_age_adjusted: 'normal for the age',
        mild: 'mild hearing loss',
        moderate: 'moderate hearing loss',
        severe: 'severe hearing loss',
      },
      outcomes: {
        both: 'Both ears passed the screening.',
        left: 'The left ear did not pass: please see a hearing specialist.',
        right: 'The right ear did not pass: please see a hearing specialist.',
        neither: 'Both ears did not pass: please see a hearing specialist.',
        unfinished: 'The test could not be finished.',
        unreadable: 'Part of this result is missing, so no outcome can be given.',
      },
      passMarksTitle: 'Pass per frequency',
      passMarksNote: 'Whether the threshold at each frequency is at or below the pass level, the level the categories use: an average can pass while one frequency does not. "pass*": within the allowance for the age only; "no threshold": tested, but no threshold could be found; "–": not tested.',
      markPass: 'pass',
      markAgePass: 'pass*',
      markFail: 'fail',
      markNoThreshold: 'no threshold',
      passLevel: (db, age) => 'Pass level: ' + db + ' dB HL, for ' + age + '.',
      passLevelLoss: (db, age, allowance) => 'Pass level: ' + db + ' dB HL; the allowance for ' + age +
        ' (' + allowance + ' dB HL) holds only while the overall result passes.',
      ageWords: (n) => n === null ? 'an age not given' : n === 0 ? 'an age not entered' : 'age ' + n,
      hiddenLoss: (ear, list) => ear + ' passed on its average, though not at ' + list + '.',
      noiseAffected: (list) => 'Room noise may have affected the result at ' + list + '.',
      leftOut: (ear, list, none) => ear + ': no threshold at ' + list +
        (none ? ', so it has no average.' : ', left out of its average.'),
      coverage: (list) => 'The averages are taken over ' + list + '.',
      noCoverage: 'No average could be taken: none of 500, 1000, 2000 and 4000 Hz was tested.',
      listJoin: (items) => items.length < 2 ? items.join('')
        : items.slice(0, -1).join(', ') + ' and ' + items[items.length - 1],
      hz: ' Hz',
      axisFrequency: 'Frequency (Hz)',
      axisLevel: 'Hearing level (dB HL)',
      passRange: 'pass range',
      agePass: (db) => 'age-adjusted pass to ' + db + ' dB',
      advice: {
        CheckVolumeHigh_UnCalibrated: [['Please carefully check the volume setting on your device. The introductory music should be comfortable but not loud. If the volume was set to high, please retake the test.']],
        CheckVolumeLow_Calibrated: [['Please carefully check that the volume setting on the device is turned all the way up. If the volume was set to low, retake the test.']],
        CheckVolumeLow_UnCalibrated: [['Please carefully check the volume setting on your device. The introductory music should be comfortable but not loud. If the volume was set to low, retake the test.']],
        CheckNoisyRoom: [[' Ensure that you are taking the test in a quiet setting. If it was noisy around you while you were taking the test, find a quiet space and retake the test.']],
        NormalHearing: [[' ORV indicates you have '], ['normal', 'good'], [' hearing.']],
        MildHearingLoss: [[' ORV indicates you have a '], ['mild hearing loss', 'mild'], ['.']],
        ModerateHearingLoss: [[' ORV indicates you have a '], ['moderate hearing loss', 'bad'], ['.']],
        SevereHearingLoss: [[' ORV indicates you have a '], ['severe hearing loss', 'bad'], ['.']],
        SeekMedicalAdvice: [[' If this result persists, seek medical advice.']],
        UrgentlySeekMedicalAdvice: [[' Urgently seek Medical Advice.']],
        Retake3Days: [[' We recommend you retake the test in three days.']],
        Retake6Months: [[' We recommend you retake the test in six months.']],
        none: [['No Results Available.']],
      },
    },
    zh: {
      title: '听力筛查报告',
      childId: '儿童编号',
      age: '年龄',
      gender: '性别',
      date: '测试日期',
      method: '测试方式',
      headphones: '耳机',
      device: '设备',
      noise: '环境噪声',
      thresholdsTitle: '听阈（dB HL）',
      frequency: "频率 Hz",
      rightEar: '右耳',
      leftEar: '左耳',
      thresholdNote: '数值越小，表示听到的声音越轻。"<20"：在最轻的音量就听到；">50"：在测试的最大音量仍未听到；"无听阈"：已测试但未能得出听阈；"–"：未测试。',
      averagesTitle: '平均听阈与类别',
      average: '平均值',
      category: '类别',
      outcomeColumn: '筛查结果',
      overall: '总体',
      audiogramCaption: '听力图：红色圆圈为右耳，蓝色叉号为左耳；箭头表示在测试的最大音量仍未听到。阴影部分为通过范围。',
      adviceTitle: '下一步建议',
      disclaimer: '这是一项筛查，而不是诊断。未通过筛查的儿童应去看听力师或其他听力专科医生。',
      reference: '编号',
      archive: '档案',
      library: '程序库',
      format: '格式',
      earSeparator: '：',
      missing: '缺失',
      notEntered: '未填写',
      years: (n) => n + ' 岁',
      passed: '通过',
      notPassed: '未通过',
      notTested: '未测试',
      modes: { StaticRandomList: '经典（预定音调）', DynamicList: '自适应', ScreeningList: '筛查' },
      noiseNames: { NA: '未测量', quiet: '安静', moderate: '中等', noisey: '嘈杂' },
      verdictPassHeard: (db, list) => '通过：两只耳朵在 ' + list + ' 都听到了 ' + db + ' dB HL 的声音。',
      verdictPassThresholds: (db, list) => '通过：两只耳朵在 ' + list + ' 的听阈都不超过 ' + db + ' dB HL。',
      verdictReferHeard: (db, places) => '需转诊：' + places + ' 没有听到 ' + db + ' dB HL 的声音。请咨询听力专科医生。',
      verdictReferThresholds: (db, places) => '需转诊：' + places + ' 的听阈高于 ' + db + ' dB HL。请咨询听力专科医生。',
      verdictLeftAt: (list) => '左耳在 ' + list,
      verdictRightAt: (list) => '右耳在 ' + list,
      verdictNotTested: (list) => list + ' 未测试。',
      verdictLowLevel: (db) => '（500 Hz 为 ' + db + ' dB HL）',
      notReliable: (n, m) => '这次测试不可靠：在 ' + m + ' 次放虫中，有 ' + n + ' 次点击时并没有可回应的声音。请重新测试。',
      categories: {
        not_set: '未确定',
        normal: '正常',
        normal_age_adjusted: '按年龄调整后正常',
        mild: '轻度听力损失',
        moderate: '中度听力损失',
        severe: '重度听力损失',
      },
      outcomes: {
        both: '两只耳朵都通过了筛查。',
        left: '左耳未通过筛查：请咨询听力专科医生。',
        right: '右耳未通过筛查：请咨询听力专科医生。',
        neither: '两只耳朵都未通过筛查：请咨询听力专科医生。',
        unfinished: '测试未能完成。',
        unreadable: '这份结果有部分内容缺失，无法给出结论。',
      },
      passMarksTitle: '各频率是否通过',
      passMarksNote: '每个频率的听阈是否在通过线以内（与类别使用同一通过线）：平均值通过时，个别频率仍可能未通过。"通过*"：仅在按年龄放宽的范围内通过；"无听阈"：已测试但未能得出听阈；"–"：未测试。',
      markPass: '通过',
      markAgePass: '通过*',
      markFail: '未通过',
      markNoThreshold: '无听阈',
      passLevel: (db, age) => '通过线：' + db + ' dB HL（' + age + '）。',
      passLevelLoss: (db, age, allowance) => '通过线：' + db + ' dB HL；' + age + '的放宽通过线（' + allowance +
        ' dB HL）仅在总体结果通过时适用。',
      ageWords: (n) => n === null ? '未提供年龄' : n === 0 ? '未填写年龄' : n + ' 岁',
      hiddenLoss: (ear, list) => ear + '的平均值通过，但在 ' + list + ' 未通过。',
      noiseAffected: (list) => '环境噪声可能影响了 ' + list + ' 的结果。',
      leftOut: (ear, list, none) => ear + '在 ' + list + ' 没有听阈' + (none ? '，因此没有平均值。' : '，不计入平均值。'),
      coverage: (list) => '平均值取自 ' + list + '。',
      noCoverage: '无法计算平均值：500、1000、2000 和 4000 Hz 均未测试。',
      listJoin: (items) => items.length < 2 ? items.join('')
        : items.slice(0, -1).join('、') + ' 和 ' + items[items.length - 1],
      hz: ' Hz',
      axisFrequency: '频率（Hz）',
      axisLevel: '听力级（dB HL）',
      passRange: '通过范围',
      agePass: (db) => '按年龄调整的通过线 ' + db + ' dB',
      advice: {
        CheckVolumeHigh_UnCalibrated: [['请仔细检查设备的音量设置。开场音乐应当舒适而不响亮。如果音量设得过高，请重新测试。']],
        CheckVolumeLow_Calibrated: [['请仔细检查设备的音量是否已调到最大。如果音量设得过低，请重新测试。']],
        CheckVolumeLow_UnCalibrated: [['请仔细检查设备的音量设置。开场音乐应当舒适而不响亮。如果音量设得过低，请重新测试。']],
        CheckNoisyRoom: [['请确保在安静的环境中进行测试。如果测试时周围嘈杂，请找一个安静的地方重新测试。']],
        NormalHearing: [['ORV 显示听力'], ['正常', 'good'], ['。']],
        MildHearingLoss: [['ORV 显示有'], ['轻度听力损失', 'mild'], ['。']],
        ModerateHearingLoss: [['ORV 显示有'], ['中度听力损失', 'bad'], ['。']],
        SevereHearingLoss: [['ORV 显示有'], ['重度听力损失', 'bad'], ['。']],
        SeekMedicalAdvice: [['如果这一结果持续出现，请就医咨询。']],
        UrgentlySeekMedicalAdvice: [['请尽快就医。']],
        Retake3Days: [['我们建议三天后重新测试。']],
        Retake6Months: [['我们建议六个月后重新测试。']],
        none: [['没有可用的结果。']],
      },
    },
  };

  // The advice pieces by overall category, with headphones of known
  // calibration or not; the results screen's paragraph without its pointer
  // to this very page.
  const ADVICE = {
    normal: {
      calibrated: ['NormalHearing', 'Retake6Months'],
      uncalibrated: ['CheckVolumeHigh_UnCalibrated', 'NormalHearing', 'Retake6Months'],
    },
    mild: {
      calibrated: ['CheckVolumeLow_Calibrated', 'CheckNoisyRoom', 'MildHearingLoss', 'SeekMedicalAdvice', 'Retake3Days'],
      uncalibrated: ['CheckVolumeLow_UnCalibrated', 'CheckNoisyRoom', 'MildHearingLoss', 'SeekMedicalAdvice', 'Retake3Days'],
    },
    moderate: {
      calibrated: ['CheckVolumeLow_Calibrated', 'CheckNoisyRoom', 'ModerateHearingLoss', 'SeekMedicalAdvice', 'Retake3Days'],
      uncalibrated: ['CheckVolumeLow_UnCalibrated', 'CheckNoisyRoom', 'ModerateHearingLoss', 'SeekMedicalAdvice', 'Retake3Days'],
    },
    severe: {
      calibrated: ['CheckVolumeLow_Calibrated', 'CheckNoisyRoom', 'SevereHearingLoss', 'UrgentlySeekMedicalAdvice', 'Retake3Days'],
      uncalibrated: ['CheckVolumeLow_UnCalibrated', 'CheckNoisyRoom', 'SevereHearingLoss', 'UrgentlySeekMedicalAdvice', 'Retake3Days'],
    },
  };
  ADVICE.normal_age_adjusted = ADVICE.normal;

  // --- reading the query ---------------------------------------------------

  function quotedParameters(search) {
    const values = new Map();
    let query;
    try {
      query = new URLSearchParams(search);
    } catch (e) {
      return values;
    }
    for (const [name, raw] of query) {
      if (values.has(name)) continue;  // the first one counts
      const quoted = raw.length >= 2 && raw[0] === '"' && raw[raw.length - 1] === '"';
      values.set(name, quoted ? raw.slice(1, -1) : null);
    }
    return values;
  }

  const INT = /^-?\d{1,10}$/;
  const GUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
  const DATE = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d{1,7})?(Z|[+-]\d{2}:\d{2})?$/;
  const MAX_TEXT = 200;

  function toInt(text) {
    if (text === null || !INT.test(text)) return null;
    const n = Number(text);
    return Number.isSafeInteger(n) && n <= NO_THRESHOLD && n >= -NO_THRESHOLD - 1 ? n : null;
  }

  // Every parameter the game writes, each as a value or null (missing or garbled).
  function readResults(search) {
    const p = quotedParameters(search);
    const get = (name) => (p.has(name) ? p.get(name) : null);
    const text = (name) => {
      const v = get(name);
      return v === null || v === '' ? null : v.slice(0, MAX_TEXT);
    };
    const oneOf = (name, allowed) => {
      const v = get(name);
      return allowed.includes(v) ? v : null;
    };
    const r = {};
    r.ver = toInt(get('ver'));
    r.sessionGuid = GUID.test(get('SessionGuid') || '') ? get('SessionGuid').toLowerCase() : null;
    r.archiveGuid = GUID.test(get('guid') || '') ? get('guid').toLowerCase() : null;
    r.sessionId = text('sessionid');
    r.gender = text('gender');
    const age = toInt(get('age'));
    r.age = age !== null && age >= 0 && age < 150 ? age : null;
    r.platformDevice = text('platformdevicetype');
    r.device = text('orvdevicetype');
    r.headphones = text('headphonetype');
    r.mode = oneOf('mode', ['StaticRandomList', 'DynamicList', 'ScreeningList']);
    r.thresholds = readThresholds(get('thresholds'));
    r.overall = oneOf('hearingPrediction', CATEGORIES);
    r.pta = readPair(get('pta'));
    const date = DATE.exec(get('DateTime') || '');
    r.date = date ? { y: date[1], mo: date[2], d: date[3], h: date[4], mi: date[5], zone: date[8] || '' } : null;
    r.noise = oneOf('AmbNoise', ['NA', 'quiet', 'moderate', 'noisey']);
    r.noiseFreqs = readFrequencies(get('AmbNoiseFreqs'));
    // The screening guideline's verdict as the game worked it out, and the
    // reliability mark; links written before them carry neither.
    r.verdict = oneOf('Verdict', ['pass', 'refer', 'unfinished']);
    const level = toInt(get('VerdictLevel'));
    r.verdictLevel = level !== null && level >= -20 && level <= 130 ? level : null;
    r.verdictByScreening = get('VerdictBy') === 'screening';
    const low = toInt(get('VerdictLowLevel'));
    r.verdictLowLevel = low !== null && low >= -20 && low <= 130 ? low : null;
    r.verdictFreqs = readFrequencies(get('VerdictFreqs'));
    r.verdictLeft = readFrequencies(get('VerdictLeft'));
    r.verdictRight = readFrequencies(get('VerdictRight'));
    r.verdictNotTested = readFrequencies(get('VerdictNotTested'));
    r.methodRuleFirst = get('VerdictRule') === 'method';
    r.falseTouches = readPair(get('FalseTouches'));
    r.reliable = oneOf('Reliable', ['yes', 'no']);
    const lib = get('AudiometryLibraryVersion');
    r.library = lib !== null && /^[0-9][0-9.]{0,20}$/.test(lib) ? lib : null;
    const lang = new URLSearchParams(search).get('lang');
    r.lang = lang === null ? null : lang.replace(/^"(.*)"$/, '$1');
    return r;
  }

  // Fourteen fields, the left ear's 500 to 8000 Hz then the right ear's;
  // an empty field is a frequency not tested.
  function readThresholds(value) {
    if (value === null) return null;
    const fields = value.split(',');
    if (fields.length !== FREQUENCIES.length * 2) return null;
    const numbers = [];
    for (const f of fields) {
      if (f === '') {
        numbers.push(undefined);
        continue;
      }
      const n = toInt(f);
      if (n === null) return null;
      numbers.push(n);
    }
    return { left: numbers.slice(0, FREQUENCIES.length), right: numbers.slice(FREQUENCIES.length) };
  }

  // Test frequencies, comma-separated ("500,1000"); anything else is no list.
  function readFrequencies(value) {
    if (value === null) return null;
    const freqs = [];
    for (const f of value.split(',')) {
      const n = toInt(f);
      if (n === null || !FREQUENCIES.includes(n) || freqs.includes(n)) return null;
      freqs.push(n);
    }
    return freqs.sort((a, b) => a - b);
  }

  function readPair(value) {
    if (value === null) return null;
    const parts = value.split(',');
    if (parts.length !== 2) return null;
    const left = toInt(parts[0]);
    const right = toInt(parts[1]);
    return left === null || right === null ? null : { left, right };
  }

  // --- categories as the game works them out ----------------------------------

  function agePassLevel(age) {
    if (age === 0) return PASS_DB;
    if (age <= 4) return PASS_DB_4_AND_UNDER;
    if (age <= 6) return PASS_DB_6_AND_UNDER;
    return PASS_DB;
  }

  function categoryOf(level, ageAdjusted) {
    if (level <= PASS_DB) return 'normal';
    if (level <= ageAdjusted) return 'normal_age_adjusted';
    if (level <= MILD_DB) return 'mild';
    if (level <= MODERATE_DB) return 'moderate';
    return 'severe';
  }

  function isNormal(category) {
    return category === 'normal' || category === 'normal_age_adjusted';
  }

  // The overall category as written, or from the worse ear; each ear's with
  // the allowance for young children only while the overall result is normal.
  function categories(r) {
    if (!r.pta) return null;
    const age = r.age === null ? 0 : r.age;
    const overall = r.overall || categoryOf(Math.max(r.pta.left, r.pta.right), agePassLevel(age));
    const allowance = overall === 'not_set' || isNormal(overall) ? agePassLevel(age) : PASS_DB;
    return {
      overall,
      left: categoryOf(r.pta.left, allowance),
      right: categoryOf(r.pta.right, allowance),
      allowance,
      agesLevel: agePassLevel(age),
    };
  }

  // The pass mark of one threshold: true, false, or null where the ear has
  // no threshold at that frequency (not tested, or no value). The audiometry
  // library's rule (audiometry/src/frequency_pass_marks.cpp, FrequencyPassMarks,
  // on the per-threshold categories of ORVResults::ComputeHLCategory in
  // audiometry/src/results.cpp): a threshold passes when its category is
  // normal or normal_age_adjusted, that is when it is at most the pass level
  // of 20 dB HL, raised for the age (agePassLevel, as
  // detail::AgeAdjustedPassLevel) only while the overall result is normal.
  // An absent age reads as 0, "not entered". The game leaves the age out
  // only for a test whose child data was never set, which the library judges
  // by the level of 4 and under; the query cannot tell that from a lost
  // parameter, so the page keeps to the plain level there.
  function passMark(level, cats) {
    if (level === undefined || level === NO_THRESHOLD || !cats) return null;
    return level <= cats.allowance;
  }

  function anyThreshold(r) {
    return r.thresholds !== null &&
      r.thresholds.left.concat(r.thresholds.right).some((t) => t !== undefined);
  }

  function outcomeKey(r, cats) {
    if (r.overall === 'not_set') return 'unfinished';
    if (r.thresholds !== null && !anyThreshold(r)) return 'unfinished';
    if (!cats || r.thresholds === null) return 'unreadable';
    const left = isNormal(cats.left);
    const right = isNormal(cats.right);
    if (left && right) return 'both';
    if (!left && !right) return 'neither';
    return left ? 'right' : 'left';
  }

  // The first line by the guideline's rule; null where the link does not
  // carry its verdict (or says the method's own rule comes first).
  function verdictLine(r, t) {
    if (r.methodRuleFirst || r.verdict === null || r.verdictLevel === null) return null;
    // A test stopped before its last round has no verdict, whatever the link says.
    if (r.verdict === 'unfinished' || r.overall === 'not_set') return t.outcomes.unfinished;
    const hz = (list) => t.listJoin(list.map(String)) + t.hz;
    const low = r.verdictByScreening && r.verdictLowLevel !== null && r.verdictFreqs &&
      r.verdictFreqs[0] <= 500 ? ' ' + t.verdictLowLevel(r.verdictLowLevel) : '';
    let line;
    if (r.verdict === 'pass') {
      if (!r.verdictFreqs) return null;
      line = (r.verdictByScreening ? t.verdictPassHeard : t.verdictPassThresholds)(r.verdictLevel, hz(r.verdictFreqs) + low);
    } else {
      const places = [];
      if (r.verdictLeft) places.push(t.verdictLeftAt(hz(r.verdictLeft)));
      if (r.verdictRight) places.push(t.verdictRightAt(hz(r.verdictRight)));
      if (!places.length) return null;
      line = (r.verdictByScreening ? t.verdictReferHeard : t.verdictReferThresholds)(r.verdictLevel, t.listJoin(places) + low);
    }
    if (r.verdictNotTested) line += ' ' + t.verdictNotTested(hz(r.verdictNotTested));
    return line;
  }

  // --- building the page ------------------------------------------------------

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined && text !== null) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  function setValue(id, value, t) {
    const target = document.getElementById(id);
    target.replaceChildren();
    if (value === null || value === undefined) {
      target.appendChild(element('span', t.missing, 'missing'));
    } else {
      target.textContent = value;
    }
  }

  function levelText(level) {
    if (level === undefined) return '–';
    if (level < LOWEST_SHOWN) return '<' + LOWEST_SHOWN;
    if (level > HIGHEST_TESTED) return '>' + HIGHEST_TESTED;
    return String(level);
  }

  // A table of one column per frequency and a row per ear: `cellOf(level)`
  // makes the cell of each threshold; `shown` false: the rows show missing.
  function fillFrequencyTable(id, r, t, shown, cellOf) {
    const table = document.getElementById(id);
    const head = table.tHead.rows[0];
    while (head.cells.length > 1) head.deleteCell(1);
    for (const f of FREQUENCIES) head.appendChild(element('th', String(f)));
    for (const ear of ['right', 'left']) {
      const row = table.querySelector('tbody tr.' + ear);
      while (row.cells.length > 1) row.deleteCell(1);
      if (!shown) {
        const cell = element('td', null);
        cell.colSpan = FREQUENCIES.length;
        cell.appendChild(element('span', t.missing, 'missing'));
        row.appendChild(cell);
        continue;
      }
      for (const level of r.thresholds[ear]) row.appendChild(cellOf(level));
    }
  }

  function fillThresholdTable(r, t) {
    fillFrequencyTable('thresholds', r, t, r.thresholds !== null, (level) =>
      level === NO_THRESHOLD ? element('td', t.markNoThreshold, 'none')
        : element('td', levelText(level), level !== undefined && level > PASS_DB ? 'above-pass' : null));
  }

  function fillAverages(r, cats, t) {
    for (const ear of ['right', 'left']) {
      const row = document.querySelector('#averages tr.' + ear);
      const [pta, category, verdict] = ['pta', 'category', 'verdict'].map((c) => row.querySelector('.' + c));
      for (const cell of [pta, category, verdict]) cell.replaceChildren();
      if (!cats) {
        for (const cell of [pta, category, verdict]) cell.appendChild(element('span', t.missing, 'missing'));
        continue;
      }
      const level = r.pta[ear];
      pta.textContent = level === NO_THRESHOLD ? t.missing : levelText(level) + ' dB';
      category.textContent = t.categories[cats[ear]];
      const finished = outcomeKey(r, cats) !== 'unfinished';
      verdict.textContent = !finished ? t.notTested : isNormal(cats[ear]) ? t.passed : t.notPassed;
      verdict.className = 'verdict ' + (!finished ? '' : isNormal(cats[ear]) ? 'pass' : 'fail');
    }
    setValue('overall', r.overall === null ? null : t.categories[r.overall], t);

    const tested = r.thresholds === null ? [] : AVERAGED.filter((f) => {
      const i = FREQUENCIES.indexOf(f);
      return r.thresholds.left[i] !== undefined || r.thresholds.right[i] !== undefined;
    });
    const coverage = document.getElementById('coverage');
    if (r.thresholds === null) {
      coverage.textContent = '';
    } else {
      coverage.textContent = tested.length
        ? t.coverage(t.listJoin(tested.map(String)) + t.hz) : t.noCoverage;
    }
    // A frequency tested without a threshold is left out of the ear's
    // average, which is missing only when nothing is left.
    const leftOut = document.getElementById('left-out');
    leftOut.textContent = '';
    if (r.thresholds === null || !r.pta) return;
    leftOut.textContent = ['right', 'left'].map((ear) => {
      const missing = tested.filter((f) => r.thresholds[ear][FREQUENCIES.indexOf(f)] === NO_THRESHOLD);
      return missing.length ? t.leftOut(ear === 'right' ? t.rightEar : t.leftEar,
        t.listJoin(missing.map(String)) + t.hz, r.pta[ear] === NO_THRESHOLD) : '';
    }).filter((x) => x).join(' ');
  }

  function fillPassMarks(r, cats, t) {
    fillFrequencyTable('pass-marks', r, t, r.thresholds !== null && cats !== null, (level) => {
      if (level === undefined) return element('td', '–', 'mark untested');
      const mark = passMark(level, cats);
      if (mark === null) return element('td', t.markNoThreshold, 'mark none');
      if (!mark) return element('td', t.markFail, 'mark fail');
      return level > PASS_DB ? element('td', t.markAgePass, 'mark pass age') : element('td', t.markPass, 'mark pass');
    });
    const levelNote = document.getElementById('pass-level');
    const hidden = document.getElementById('hidden-losses');
    levelNote.textContent = '';
    hidden.replaceChildren();
    if (r.thresholds === null || cats === null) return;
    const age = t.ageWords(r.age);
    levelNote.textContent = cats.agesLevel === cats.allowance ? t.passLevel(cats.allowance, age)
      : t.passLevelLoss(cats.allowance, age, cats.agesLevel);
    // An ear that passes on its average while a frequency of it does not: the
    // rule lets that loss pass, so it is said in words beside the category.
    for (const ear of ['right', 'left']) {
      if (!isNormal(cats[ear])) continue;
      const failed = FREQUENCIES.filter((f, i) => passMark(r.thresholds[ear][i], cats) === false);
      if (!failed.length) continue;
      hidden.appendChild(element('li', t.hiddenLoss(ear === 'right' ? t.rightEar : t.leftEar,
        t.listJoin(failed.map(String)) + t.hz)));
    }
  }

  function fillAdvice(r, cats, t) {
    const target = document.getElementById('advice');
    target.replaceChildren();
    const overall = cats ? cats.overall : null;
    let pieces = null;
    if (overall === 'not_set' || outcomeKey(r, cats) === 'unfinished') {
      pieces = ['none'];
    } else if (overall && ADVICE[overall]) {
      // Headphones named "other" in any case are of unknown calibration.
      const uncalibrated = r.headphones !== null && r.headphones.toLowerCase().includes('other');
      pieces = ADVICE[overall][uncalibrated ? 'uncalibrated' : 'calibrated'];
    }
    if (!pieces) {
      target.appendChild(element('span', t.missing, 'missing'));
      return;
    }
    for (const piece of pieces) {
      for (const [words, emphasis] of t.advice[piece]) {
        target.appendChild(emphasis ? element('strong', words, emphasis) : document.createTextNode(words));
      }
    }
  }

  // --- the audiogram (the same layout as the game's drawing) ------------------

  const W = 640;
  const H = 480;
  const PLOT = { left: 0.12 * W, top: 0.16 * H, right: 0.96 * W, bottom: 0.80 * H };
  const LOW_LEVEL = -10;
  const HIGH_LEVEL = 80;
  const RIGHT_COLOUR = '#c62828';
  const LEFT_COLOUR = '#1f4fbf';

  function xOf(f) {
    const clamped = Math.min(8000, Math.max(500, f));
    return PLOT.left + (PLOT.right - PLOT.left) * Math.log2(clamped / 500) / 4;
  }
  function yOf(level) {
    const l = Math.min(HIGH_LEVEL, Math.max(LOW_LEVEL, level));
    return PLOT.top + (PLOT.bottom - PLOT.top) * (l - LOW_LEVEL) / (HIGH_LEVEL - LOW_LEVEL);
  }

  function svg(parent, tag, attributes, text) {
    const e = document.createElementNS(SVG_NS, tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
    if (text !== undefined) e.textContent = text;
    parent.appendChild(e);
    return e;
  }

  function symbol(parent, ear, x, y) {
    const colour = ear === 'right' ? RIGHT_COLOUR : LEFT_COLOUR;
    const r = 0.012 * W;
    if (ear === 'right') {
      svg(parent, 'circle', { cx: x, cy: y, r, fill: '#ffffff', stroke: colour, 'stroke-width': 2.2, class: 'mark right' });
      return;
    }
    const g = svg(parent, 'g', { class: 'mark left', stroke: colour, 'stroke-width': 2.2 });
    svg(g, 'line', { x1: x - r, y1: y - r, x2: x + r, y2: y + r });
    svg(g, 'line', { x1: x - r, y1: y + r, x2: x + r, y2: y - r });
  }

  function arrow(parent, ear, x, y) {
    const colour = ear === 'right' ? RIGHT_COLOUR : LEFT_COLOUR;
    const tipX = x + (ear === 'right' ? -0.022 : 0.022) * W;
    const tipY = y + 0.045 * H;
    const g = svg(parent, 'g', { class: 'no-response', stroke: colour, 'stroke-width': 2, fill: 'none' });
    svg(g, 'line', { x1: x, y1: y, x2: tipX, y2: tipY });
    const angle = Math.atan2(tipY - y, tipX - x);
    const head = (a) => (tipX - 8 * Math.cos(a)).toFixed(1) + ',' + (tipY - 8 * Math.sin(a)).toFixed(1);
    svg(g, 'polyline', { points: head(angle - 0.45) + ' ' + tipX.toFixed(1) + ',' + tipY.toFixed(1) + ' ' + head(angle + 0.45) });
  }

  function drawAudiogram(r, cats, t) {
    const root = document.getElementById('audiogram');
    root.replaceChildren();
    const font = { 'font-family': 'DejaVu Sans, Arial, sans-serif', 'font-size': 15.4 };
    const small = { 'font-family': 'DejaVu Sans, Arial, sans-serif', 'font-size': 12.3 };
    // The labels' height in pixels, as in the game's layout.
    const textHeight = 0.024 * W;
    svg(root, 'rect', { x: 0, y: 0, width: W, height: H, fill: '#ffffff' });
    svg(root, 'rect', { x: PLOT.left, y: yOf(LOW_LEVEL), width: PLOT.right - PLOT.left, height: yOf(PASS_DB) - yOf(LOW_LEVEL), fill: '#d8f0d8', class: 'pass-band' });
    if (cats && cats.allowance > PASS_DB) {
      svg(root, 'rect', { x: PLOT.left, y: yOf(PASS_DB), width: PLOT.right - PLOT.left, height: yOf(cats.allowance) - yOf(PASS_DB), fill: '#ecf7e4', class: 'age-band' });
      svg(root, 'line', { x1: PLOT.left, y1: yOf(cats.allowance), x2: PLOT.right, y2: yOf(cats.allowance), stroke: '#5a9a5a', 'stroke-width': 1.2, 'stroke-dasharray': '6 4' });
    }
    for (let level = LOW_LEVEL; level <= HIGH_LEVEL; level += 10) {
      svg(root, 'line', { x1: PLOT.left, y1: yOf(level), x2: PLOT.right, y2: yOf(level), stroke: level === 0 ? '#555555' : '#bbbbbb', 'stroke-width': level === 0 ? 1.4 : 1 });
      svg(root, 'text', Object.assign({ x: PLOT.left - 7.7, y: yOf(level) + textHeight * 0.35, fill: '#333333', 'text-anchor': 'end' }, font), String(level));
    }
    for (const f of FREQUENCIES) {
      const major = f !== 3000 && f !== 6000;
      svg(root, 'line', Object.assign({ x1: xOf(f), y1: PLOT.top, x2: xOf(f), y2: PLOT.bottom, stroke: major ? '#bbbbbb' : '#cccccc', 'stroke-width': 1 }, major ? {} : { 'stroke-dasharray': '3 3' }));
      svg(root, 'text', Object.assign({ x: xOf(f), y: PLOT.top - 0.7 * textHeight, fill: '#333333', 'text-anchor': 'middle' }, font), String(f));
    }
    svg(root, 'rect', { x: PLOT.left, y: PLOT.top, width: PLOT.right - PLOT.left, height: PLOT.bottom - PLOT.top, fill: 'none', stroke: '#555555', 'stroke-width': 1.4 });
    svg(root, 'text', Object.assign({ x: (PLOT.left + PLOT.right) / 2, y: PLOT.top - 2.2 * textHeight, fill: '#333333', 'text-anchor': 'middle' }, font), t.axisFrequency);
    svg(root, 'text', Object.assign({ transform: 'translate(' + 0.03 * W + ',' + (PLOT.top + PLOT.bottom) / 2 + ') rotate(-90)', fill: '#333333', 'text-anchor': 'middle' }, font), t.axisLevel);

    if (r.thresholds !== null) {
      for (const ear of ['right', 'left']) {
        const colour = ear === 'right' ? RIGHT_COLOUR : LEFT_COLOUR;
        const marks = [];
        r.thresholds[ear].forEach((level, i) => {
          // Tested without a threshold: nothing to draw, and no line through it.
          if (level === undefined || level === NO_THRESHOLD) return;
          const noResponse = level > HIGHEST_TESTED;
          marks.push({ x: xOf(FREQUENCIES[i]), y: yOf(noResponse ? HIGHEST_TESTED : level), noResponse });
        });
        // Only answered thresholds are joined; a no-response mark breaks the line.
        for (let i = 1; i < marks.length; ++i) {
          if (marks[i - 1].noResponse || marks[i].noResponse) continue;
          svg(root, 'line', { x1: marks[i - 1].x, y1: marks[i - 1].y, x2: marks[i].x, y2: marks[i].y, stroke: colour, 'stroke-width': 2, class: 'ear-line ' + ear });
        }
        for (const m of marks) {
          if (m.noResponse) arrow(root, ear, m.x, m.y);
          symbol(root, ear, m.x, m.y);
        }
      }
    }

    // Above the lines and marks, which may cross them.
    const bandLabel = { fill: '#3d6e3d', 'text-anchor': 'end', stroke: '#ffffff', 'stroke-width': 3, 'paint-order': 'stroke' };
    if (cats && cats.allowance > PASS_DB) {
      svg(root, 'text', Object.assign({ x: PLOT.right - 6.4, y: yOf(cats.allowance) - 5.8 }, bandLabel, small), t.agePass(cats.allowance));
    }
    svg(root, 'text', Object.assign({ x: PLOT.right - 6.4, y: yOf(LOW_LEVEL) + textHeight }, bandLabel, small), t.passRange);

    let y = PLOT.bottom + 2.0 * textHeight + 0.02 * H;
    for (const ear of ['right', 'left']) {
      symbol(root, ear, PLOT.left + 0.012 * W, y - textHeight * 0.35);
      const finished = cats && outcomeKey(r, cats) !== 'unfinished' && outcomeKey(r, cats) !== 'unreadable';
      const passed = finished && isNormal(cats[ear]);
      const words = (ear === 'right' ? t.rightEar : t.leftEar) + t.earSeparator +
        (!cats ? t.missing : !finished ? t.notTested : passed ? t.passed : t.notPassed);
      svg(root, 'text', Object.assign({ x: PLOT.left + 0.048 * W, y, fill: ear === 'right' ? RIGHT_COLOUR : LEFT_COLOUR, 'font-weight': passed ? 'normal' : 'bold', class: 'verdict ' + ear }, font), words);
      y += 1.6 * textHeight;
    }
  }

  // --- the whole page -----------------------------------------------------------

  function chooseLanguage(requested) {
    if (requested === 'zh' || requested === 'en') return requested;
    const preferred = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
    for (const l of preferred) {
      const code = String(l).toLowerCase();
      if (code.startsWith('zh')) return 'zh';
      if (code.startsWith('en')) return 'en';
    }
    return 'en';
  }

  function render(r, lang) {
    const t = TEXTS[lang];
    document.documentElement.lang = lang === 'zh' ? 'zh-CN' : 'en';
    document.title = t.title;
    for (const e of document.querySelectorAll('[data-text]')) {
      const v = t[e.getAttribute('data-text')];
      if (typeof v === 'string') e.textContent = v;
    }
    for (const b of document.querySelectorAll('button[data-lang]')) {
      b.setAttribute('aria-pressed', String(b.getAttribute('data-lang') === lang));
    }
    const cats = categories(r);
    const outcome = document.getElementById('outcome');
    const key = outcomeKey(r, cats);
    const verdict = verdictLine(r, t);
    if (verdict !== null) {
      outcome.textContent = verdict;
      outcome.className = 'outcome ' + (r.verdict === 'pass' ? 'pass' : r.verdict === 'refer' ? 'fail' : 'unknown');
    } else {
      outcome.textContent = t.outcomes[key];
      outcome.className = 'outcome ' + (key === 'both' ? 'pass' : key === 'unfinished' || key === 'unreadable' ? 'unknown' : 'fail');
    }
    const reliability = document.getElementById('reliability');
    reliability.textContent = r.reliable === 'no' && r.falseTouches
      ? t.notReliable(r.falseTouches.left, r.falseTouches.right) : '';

    setValue('sessionid', r.sessionId, t);
    setValue('age', r.age === null ? null : r.age === 0 ? t.notEntered : t.years(r.age), t);
    setValue('gender', r.gender, t);
    setValue('date', r.date ? r.date.y + '-' + r.date.mo + '-' + r.date.d + ' ' + r.date.h + ':' + r.date.mi +
      (r.date.zone && r.date.zone !== 'Z' ? ' (UTC' + r.date.zone + ')' : r.date.zone === 'Z' ? ' (UTC)' : '') : null, t);
    setValue('mode', r.mode === null ? null : t.modes[r.mode], t);
    setValue('headphonetype', r.headphones, t);
    const device = [r.device, r.platformDevice].filter((d) => d !== null);
    setValue('device', device.length ? device.join(' · ') : null, t);
    setValue('noise', r.noise === null ? null : t.noiseNames[r.noise], t);
    setValue('reference', [r.sessionGuid, r.archiveGuid && t.archive + ' ' + r.archiveGuid,
      r.library && t.library + ' ' + r.library, r.ver !== null ? t.format + ' ' + r.ver : null]
      .filter((x) => x).join(' · ') || null, t);

    fillThresholdTable(r, t);
    fillAverages(r, cats, t);
    fillPassMarks(r, cats, t);
    const noise = document.getElementById('noise-affected');
    noise.textContent = r.noiseFreqs && r.noiseFreqs.length
      ? t.noiseAffected(t.listJoin(r.noiseFreqs.map(String)) + t.hz) : '';
    fillAdvice(r, cats, t);
    drawAudiogram(r, cats, t);
  }

  function start() {
    const results = readResults(window.location.search);
    let lang = chooseLanguage(results.lang);
    for (const b of document.querySelectorAll('button[data-lang]')) {
      b.addEventListener('click', () => {
        lang = b.getAttribute('data-lang');
        render(results, lang);
      });
    }
    render(results, lang);
    document.body.setAttribute('data-ready', 'true');
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
