'use strict';
(function () {
  const codigo = new URLSearchParams(location.search).get('codigo');
  if (codigo) document.getElementById('codigo').value = codigo;
  document.getElementById('formulario').addEventListener('submit', async (e) => {
    e.preventDefault();
    const mensaje = document.getElementById('mensaje');
    mensaje.hidden = true;
    try {
      const r = await fetch('/api/emparejar', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({
          codigo: document.getElementById('codigo').value.trim(),
          nombre: document.getElementById('nombre').value.trim(),
        }),
      });
      if (r.ok) { location.replace('/'); return; }
      const d = await r.json().catch(() => ({}));
      mensaje.textContent = d.error || 'No se pudo emparejar.';
    } catch (err) {
      mensaje.textContent = 'Sin conexión con la PC del tambo.';
    }
    mensaje.hidden = false;
  });
})();
