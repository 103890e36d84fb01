'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const estado = { momento: null, lista: null, filtro: 'todos', sinConexionDesde: null, oido: Date.now() };
  const SILENCIO_MAX_MS = 25000;

  function hora(d) {
    return d.toLocaleTimeString('es-AR', { hour: '2-digit', minute: '2-digit', hour12: false });
  }

  function desdeDireccion() {
    const p = new URLSearchParams(location.search);
    if (p.has('fecha') || p.has('turno')) return { fecha: p.get('fecha') || '', turno: p.get('turno') || '' };
    return null;
  }

  function mostrarMensaje(texto) {
    const m = $('mensaje');
    m.textContent = texto || '';
    m.hidden = !texto;
  }

  function conexion(ok) {
    const aviso = $('sinConexion');
    if (ok) {
      estado.sinConexionDesde = null;
      estado.oido = Date.now();
      aviso.hidden = true;
      return;
    }
    if (!estado.sinConexionDesde) estado.sinConexionDesde = new Date();
    aviso.textContent = 'Sin conexión desde ' + hora(estado.sinConexionDesde);
    aviso.hidden = false;
  }

  function noEmparejado(texto) {
    estado.lista = null;
    $('lineas').replaceChildren();
    $('titulo').textContent = 'Teléfono no emparejado';
    const m = $('mensaje');
    m.replaceChildren(document.createTextNode((texto || 'Este teléfono no está emparejado.') + ' '));
    const a = document.createElement('a');
    a.href = '/emparejar';
    a.textContent = 'Emparejar';
    m.appendChild(a);
    m.hidden = false;
    if (fuente) fuente.close();
  }

  async function cargar() {
    const q = estado.momento ? '?fecha=' + encodeURIComponent(estado.momento.fecha) +
      '&turno=' + encodeURIComponent(estado.momento.turno) : '';
    let r;
    try {
      r = await fetch('/api/lista' + q, { cache: 'no-store' });
    } catch (e) {
      conexion(false);
      return;
    }
    conexion(true);
    const d = await r.json().catch(() => ({ error: 'Respuesta ilegible.' }));
    if (r.status === 401) { noEmparejado(d.error); return; }
    if (!r.ok) {
      estado.lista = null;
      $('lineas').replaceChildren();
      $('titulo').textContent = 'Lista del turno';
      mostrarMensaje(d.error || 'No se pudo leer la lista.');
      return;
    }
    estado.lista = d;
    estado.momento = { fecha: d.fecha, turno: d.turno };
    mostrar();
  }

  function linea(l) {
    const li = document.createElement('li');
    li.className = l.clase + (l.aplicadoPor ? ' hecho' : '');
    li.dataset.rp = l.rp;
    li.dataset.clase = l.clase;
    const datos = document.createElement('div');
    datos.className = 'datos';
    const agregar = (clase, texto) => {
      if (!texto) return;
      const e = document.createElement('div');
      e.className = clase;
      e.textContent = texto;
      datos.appendChild(e);
    };
    agregar('rp', l.rp);
    agregar('detalle', l.detalle);
    agregar('extra', l.obs);
    const cultivo = [l.enfermedad, l.cultivo, l.bacteria].filter(Boolean).join(' · ');
    agregar('extra', cultivo);
    if (l.descarteHasta) agregar('extra', 'Descarte hasta ' + l.descarteHasta);
    if (l.aplicadoPor) agregar('extra', 'Aplicado ' + l.aplicadoA + ' por ' + l.aplicadoPor);
    li.appendChild(datos);
    if (l.aplicable) {
      const b = document.createElement('button');
      b.className = 'marca';
      b.textContent = l.aplicadoPor ? '✓ Aplicado' : 'Marcar aplicado';
      b.disabled = !estado.lista.enCurso;
      b.addEventListener('click', () => marcar(l, !l.aplicadoPor, b));
      li.appendChild(b);
    }
    return li;
  }

  function mostrar() {
    const d = estado.lista;
    if (!d) return;
    document.title = d.titulo;
    $('titulo').textContent = d.titulo;
    const buscado = $('buscar').value.trim().toLowerCase();
    const visibles = d.lineas.filter((l) =>
      (estado.filtro === 'todos' || l.clase === estado.filtro) &&
      (!buscado || l.rp.toLowerCase().includes(buscado)));
    $('lineas').replaceChildren(...visibles.map(linea));
    mostrarMensaje(visibles.length ? '' : (buscado ? 'Ninguna vaca con ese RP en la lista.' : 'Nada que hacer en este turno.'));
    const aplicadas = d.lineas.filter((l) => l.aplicadoPor).length;
    const aplicables = d.lineas.filter((l) => l.aplicable).length;
    $('pie').textContent = (d.tambo ? d.tambo + ' · ' : '') + d.lineas.length + ' líneas · ' +
      aplicadas + ' de ' + aplicables + ' aplicaciones marcadas · actualizada ' + hora(new Date()) +
      (d.enCurso ? '' : ' · sólo el turno en curso se marca');
  }

  async function marcar(l, aplicado, boton) {
    boton.disabled = true;
    try {
      const r = await fetch('/api/aplicado', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ fecha: estado.lista.fecha, turno: estado.lista.turno, caso: l.caso,
          detalle: l.detalle, aplicado: aplicado }),
      });
      const d = await r.json().catch(() => ({}));
      if (r.status === 401) { noEmparejado(d.error); return; }
      if (!r.ok) mostrarMensaje(d.error || 'No se pudo marcar.');
    } catch (e) {
      conexion(false);
    }
    await cargar();
  }

  function ir(momento) {
    estado.momento = momento;
    history.replaceState(null, '', '?fecha=' + encodeURIComponent(momento.fecha) +
      '&turno=' + encodeURIComponent(momento.turno));
    cargar();
  }

  let fuente = null;
  function escuchar() {
    fuente = new EventSource('/api/eventos');
    fuente.addEventListener('open', () => { conexion(true); cargar(); });
    fuente.addEventListener('cambio', () => { estado.oido = Date.now(); cargar(); });
    fuente.addEventListener('latido', () => { estado.oido = Date.now(); });
    fuente.addEventListener('error', () => {
      conexion(false);
      // A refused stream (a revoked phone) is not retried by the browser: the list request says why.
      if (fuente.readyState === EventSource.CLOSED) cargar();
    });
  }

  $('anterior').addEventListener('click', () => estado.lista && ir(estado.lista.anterior));
  $('siguiente').addEventListener('click', () => estado.lista && ir(estado.lista.siguiente));
  for (const b of document.querySelectorAll('.filtro'))
    b.addEventListener('click', () => {
      estado.filtro = b.dataset.filtro;
      for (const o of document.querySelectorAll('.filtro')) o.classList.toggle('activo', o === b);
      mostrar();
    });
  $('buscar').addEventListener('input', mostrar);
  setInterval(() => { if (Date.now() - estado.oido > SILENCIO_MAX_MS) conexion(false); }, 5000);

  estado.momento = desdeDireccion();
  cargar();
  escuchar();
})();
